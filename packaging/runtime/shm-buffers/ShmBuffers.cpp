// The client buffer integration the disc carries for Qt's Wayland platform: windows in
// shared memory, the only kind the launcher draws, and no OpenGL.
//
// Qt 6.4's Wayland platform draws a window's title bar and frame only when a client
// buffer integration has loaded and says that it can carry them; without one it prints a
// warning at the first window and leaves every window bare. The system's integration is
// its OpenGL one, which would open a graphics driver, and the disc carries none (see
// collect.cmake). Qt looks for an integration by that one's name, so this one answers to
// it. Its windows are Qt's own shared-memory windows: the integration creates none.
//
// The integration's interface is internal to Qt's Wayland library, which installs no
// header for it. It is declared here as that library of Qt 6.4 defines it: the same
// virtual functions in the same order, no data but the virtual table. The build makes
// this plugin only against that version, and the disc carries the library it was built
// against, so the two always match.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

class QPlatformOpenGLContext;
class QSurfaceFormat;
class QWindow;

namespace QtWaylandClient {

class QWaylandDisplay;
class QWaylandWindow;

class QWaylandClientBufferIntegration {
public:
    QWaylandClientBufferIntegration();
    virtual ~QWaylandClientBufferIntegration();
    virtual void initialize(QWaylandDisplay* display) = 0;
    virtual bool isValid() const = 0;
    virtual bool supportsThreadedOpenGL() const = 0;
    virtual bool supportsWindowDecoration() const = 0;
    virtual QWaylandWindow* createEglWindow(QWindow* window) = 0;
    virtual QPlatformOpenGLContext* createPlatformOpenGLContext(const QSurfaceFormat& format,
                                                                QPlatformOpenGLContext* share) const = 0;
    enum NativeResource { EglDisplay, EglConfig, EglContext };
    virtual void* nativeResource(NativeResource resource) = 0;
    virtual void* nativeResourceForContext(NativeResource resource, QPlatformOpenGLContext* context) = 0;
};

// The library's plugin base: a QObject whose meta-object the library defines.
class QWaylandClientBufferIntegrationPlugin : public QObject {
public:
    explicit QWaylandClientBufferIntegrationPlugin(QObject* parent = nullptr);
    ~QWaylandClientBufferIntegrationPlugin() override;
    static const QMetaObject staticMetaObject;
    const QMetaObject* metaObject() const override;
    void* qt_metacast(const char* name) override;
    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;
    virtual QWaylandClientBufferIntegration* create(const QString& key, const QStringList& parameters) = 0;
};

}  // namespace QtWaylandClient

namespace {

using namespace QtWaylandClient;

class ShmBuffers final : public QWaylandClientBufferIntegration {
public:
    void initialize(QWaylandDisplay*) override {}
    bool isValid() const override { return true; }
    bool supportsThreadedOpenGL() const override { return false; }
    // Qt draws the frame into the window's shared-memory buffer.
    bool supportsWindowDecoration() const override { return true; }
    // No window of the launcher asks for OpenGL; one that did would not be created.
    QWaylandWindow* createEglWindow(QWindow*) override { return nullptr; }
    QPlatformOpenGLContext* createPlatformOpenGLContext(const QSurfaceFormat&, QPlatformOpenGLContext*) const override
    {
        return nullptr;
    }
    void* nativeResource(NativeResource) override { return nullptr; }
    void* nativeResourceForContext(NativeResource, QPlatformOpenGLContext*) override { return nullptr; }
};

}  // namespace

class ShmBuffersPlugin : public QtWaylandClient::QWaylandClientBufferIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.WaylandClient.QWaylandClientBufferIntegrationFactoryInterface.5.3" FILE
                          "shm-buffers.json")

public:
    QtWaylandClient::QWaylandClientBufferIntegration* create(const QString&, const QStringList&) override
    {
        return new ShmBuffers;
    }
};

#include "ShmBuffers.moc"
