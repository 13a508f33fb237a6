// The file-open dialog on large folders, against Qt's own file dialog (not the desktop's,
// detail view) on the same folders in the same run, and against the floor: the folder
// read with the bare system calls underneath any listing, getdents64 and fstatat, into
// one buffer of names. For each folder and dialog it measures: the time from the command
// to the first rows painted, the time and the CPU until every row is in, the longest
// delay of a keystroke (another thread posts one to the file-name field every 2 ms, as
// the window system would hand them over) and the longest stall of the event loop (a timer that should tick every 2
// ms), both from the list's first paint on, the resident memory added at the peak (from the kernel's high-water mark)
// and what is still held after the dialog closed. The floor has no window: its first rows are the first batch read, and
// it has no stall. Each measurement runs in a fresh process of its own, so one's memory and caches do not count against
// another; they take turns. A dialog that has not listed the folder after
// --bound seconds is left out of that size, with the reason.
// Usage: dialog-bench [--rounds N] [--bound S] [file counts...]
//        (default: 3 rounds, 60 s; 10000 100000 1000000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

#include "platform/filedialog/FileOpenDialog.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A figure of the process's status in KiB, such as its peak of resident memory since
// the last ResetPeak ("VmHWM") or the part of its resident memory that is its own and
// not pages of files such as its libraries ("RssAnon").
long StatusKiB(const char* field)
{
    long kib = 0;
    std::string format = std::string(field) + ": %ld";
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, format.c_str(), &kib) == 1)
                break;
        std::fclose(f);
    }
    return kib;
}

void ResetPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double CpuMillis()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Result {
    double firstRows = 0;  // ms from the command to the first rows painted
    double allRows = 0;    // ms until every matching file is a row
    double cpu = 0;        // ms of CPU, all threads, until then
    double keyDelay = 0;   // longest wait of a posted keystroke, ms
    double stall = 0;      // longest gap between timer ticks, ms
    long peakKiB = 0;      // resident memory added at the peak
    long closedKiB = 0;    // ... and still held after the dialog closed
    long ownKiB = 0;       // ... of it the process's own, not pages of its libraries
};
constexpr int kMetrics = 8;

// Watches the dialog that the command opens: its list, its paints and the loop's ticks.
class Probe : public QObject {
public:
    Probe(bool ours, int expected) : ours_(ours), expected_(expected)
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(2);
        connect(&ticker_, &QTimer::timeout, this, &Probe::Tick);
    }
    ~Probe()
    {
        typing_ = false;
        if (typist_.joinable())
            typist_.join();
    }
    void Start(int boundSeconds)
    {
        bound_ = std::chrono::seconds(boundSeconds);
        // The keyboard device, made here and not by the first keystroke's thread.
        QInputDevice::primaryKeyboard();
        start_ = last_ = Clock::now();
        cpu_ = CpuMillis();
        ticker_.start();
    }
    Result result;
    bool timedOut = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == field_ && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
            auto posted = Clock::time_point(std::chrono::microseconds(static_cast<QKeyEvent*>(event)->timestamp()));
            result.keyDelay = std::max(result.keyDelay, Millis(Clock::now() - posted));
            return true;
        }
        if (event->type() != QEvent::Paint)
            return false;
        // Stalls count from the list's first paint: the wait before is the time to show.
        if (!shown_) {
            shown_ = true;
            last_ = Clock::now();
        }
        if (result.firstRows == 0 && Rows() > 0)
            result.firstRows = Millis(Clock::now() - start_);
        return false;
    }

private:
    // Keystrokes as the window system hands them over, whatever the loop is busy with;
    // each carries the time it was posted.
    void Type()
    {
        while (typing_) {
            auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
            key->setTimestamp(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
            QCoreApplication::postEvent(field_, key);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void StopTyping()
    {
        typing_ = false;
        if (typist_.joinable())
            typist_.join();
        // Keystrokes still on their way are not waited for.
        QCoreApplication::removePostedEvents(field_, QEvent::KeyPress);
    }
    int Rows() const
    {
        if (!list_)
            return 0;
        return list_->model()->rowCount(list_->rootIndex());
    }
    bool Complete() const
    {
        if (Rows() != expected_)
            return false;
        auto* ours = qobject_cast<FileOpenDialog*>(dialog_);
        return !ours || !ours->Listing();
    }
    void Tick()
    {
        auto now = Clock::now();
        if (shown_)
            result.stall = std::max(result.stall, Millis(now - last_));
        last_ = now;
        if (!dialog_) {
            dialog_ = QApplication::activeModalWidget();
            if (!dialog_)
                return;
            list_ = dialog_->findChild<QAbstractItemView*>(ours_ ? "list" : "treeView");
            if (list_)
                list_->viewport()->installEventFilter(this);
            field_ = dialog_->findChild<QLineEdit*>(ours_ ? "fileName" : "fileNameEdit");
            if (field_)
                field_->installEventFilter(this);
        }
        if (shown_ && field_ && typing_ && !typist_.joinable())
            typist_ = std::thread([this] { Type(); });
        if (result.allRows == 0 && Complete()) {
            result.allRows = Millis(now - start_);
            result.cpu = CpuMillis() - cpu_;
            settled_ = now;
        }
        // Sorting may follow the last row; the window stays open a while to see it.
        bool done = result.allRows != 0 && now - settled_ > std::chrono::milliseconds(500);
        timedOut = now - start_ > bound_;
        if (done || timedOut) {
            ticker_.stop();
            StopTyping();
            if (result.firstRows == 0)
                result.firstRows = result.allRows;  // painted before the probe could watch
            // A folder read before the dialog showed has all its rows in sight at once.
            result.allRows = std::max(result.allRows, result.firstRows);
            dialog_->close();
        }
    }

    bool ours_;
    int expected_;
    QTimer ticker_;
    QWidget* dialog_ = nullptr;
    QAbstractItemView* list_ = nullptr;
    QLineEdit* field_ = nullptr;
    std::thread typist_;
    std::atomic<bool> typing_ = true;
    bool shown_ = false;
    double cpu_ = 0;
    std::chrono::seconds bound_{60};
    Clock::time_point start_, last_, settled_;
};

void Print(const Result& r)
{
    std::printf("%.1f %.1f %.1f %.1f %.1f %ld %ld %ld\n", r.firstRows, r.allRows, r.cpu, r.keyDelay, r.stall, r.peakKiB,
                r.closedKiB, r.ownKiB);
}

// One measurement, in this process: a main window as the launcher has, then the command.
int Child(bool ours, const std::string& folder, int expected, int boundSeconds)
{
    int argc = 1;
    char name[] = "dialog-bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMainWindow main;
    main.resize(640, 480);
    main.show();
    for (int i = 0; i < 5; ++i)
        app.processEvents();
    long base = ResidentKiB(), ownBase = StatusKiB("RssAnon");
    ResetPeak();

    Probe probe(ours, expected);
    QTimer::singleShot(0, &main, [&] {
        probe.Start(boundSeconds);
        if (ours) {
            char file[MAX_PATH] = "";
            OPENFILENAMEA ofn;
            ofn.hwndOwner = &main;
            std::string filter = openfile::FilterList("Packages (*.qvx)|*.QVX");
            ofn.lpstrFilter = filter.c_str();
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            ofn.lpstrInitialDir = folder.c_str();
            GetOpenFileNameA(&ofn);
        } else {
            QFileDialog dialog(&main, "Open", QString::fromStdString(folder), "Packages (*.qvx)");
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setViewMode(QFileDialog::Detail);
            dialog.exec();
        }
        for (int i = 0; i < 5; ++i)
            app.processEvents();
        app.quit();
    });
    app.exec();
    Result r = probe.result;
    r.peakKiB = StatusKiB("VmHWM") - base;
    r.closedKiB = ResidentKiB() - base;
    r.ownKiB = StatusKiB("RssAnon") - ownBase;
    if (probe.timedOut)
        return 2;
    Print(r);
    return 0;
}

bool EndsInQvx(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'q' && (ext[2] | 0x20) == 'v' && (ext[3] | 0x20) == 'x';
}

// The floor, in this process: the matching files of the folder with their size and time,
// names in one buffer, each row a few numbers.
int Floor(const std::string& folder, int expected)
{
    struct Row {
        std::uint32_t name;  // offset in the buffer
        std::int64_t size, modified;
    };
    long base = ResidentKiB(), ownBase = StatusKiB("RssAnon");
    ResetPeak();
    Result r;
    // The floor has no loop to stall, but the machine may hold any thread back: a thread
    // that should wake every 2 ms shows by how much, the noise under every stall here.
    std::atomic<bool> listing = true;
    std::thread ticker([&] {
        for (auto last = Clock::now(); listing;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto now = Clock::now();
            r.stall = std::max(r.stall, Millis(now - last));
            last = now;
        }
    });
    auto start = Clock::now();
    double cpu = CpuMillis();
    std::string names;
    std::vector<Row> rows;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    alignas(8) static char buffer[32 * 1024];
    for (long n; fd >= 0 && (n = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < n;) {
            struct Dirent {
                std::uint64_t ino;
                std::int64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* d = reinterpret_cast<const Dirent*>(buffer + at);
            at += d->reclen;
            std::string_view name = d->name;
            struct stat st;
            if (name.front() == '.' || !EndsInQvx(name) || fstatat(fd, d->name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            rows.push_back({static_cast<std::uint32_t>(names.size()), st.st_size, st.st_mtim.tv_sec});
            names.append(name).push_back('\0');
        }
        if (r.firstRows == 0 && !rows.empty())
            r.firstRows = Millis(Clock::now() - start);
    }
    r.allRows = Millis(Clock::now() - start);
    r.cpu = CpuMillis() - cpu;
    listing = false;
    ticker.join();
    if (fd >= 0)
        close(fd);
    bool complete = static_cast<int>(rows.size()) == expected;
    names = {};
    rows = {};
    names.shrink_to_fit();
    rows.shrink_to_fit();
    r.peakKiB = StatusKiB("VmHWM") - base;
    r.closedKiB = ResidentKiB() - base;
    r.ownKiB = StatusKiB("RssAnon") - ownBase;
    if (!complete)
        return 1;
    Print(r);
    return 0;
}

enum Kind { Ours, QtDialog, Bare, Kinds };
const char* const kKindNames[Kinds] = {"ours", "qt", "floor"};

enum class Outcome { Measured, OutOfTime, Failed };

// Runs one measurement in a process of its own and reads its result line.
Outcome Measure(const char* self, Kind which, const std::string& folder, int expected, int bound, Result& out)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return Outcome::Failed;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string count = std::to_string(expected), seconds = std::to_string(bound);
    std::string kind = kKindNames[which];
    char* argv[] = {const_cast<char*>(self),
                    const_cast<char*>("--child"),
                    kind.data(),
                    const_cast<char*>(folder.c_str()),
                    count.data(),
                    seconds.data(),
                    nullptr};
    pid_t pid;
    int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return Outcome::Failed;
    if (WEXITSTATUS(status) == 2)
        return Outcome::OutOfTime;
    bool read = WEXITSTATUS(status) == 0
                && std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %ld %ld %ld", &out.firstRows, &out.allRows, &out.cpu,
                               &out.keyDelay, &out.stall, &out.peakKiB, &out.closedKiB, &out.ownKiB)
                       == kMetrics;
    return read ? Outcome::Measured : Outcome::Failed;
}

// A folder of count files, seven in ten of them packages that the filter lists.
int MakeFolder(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    int matching = 0;
    for (int i = 0; i < count; ++i) {
        bool package = i % 10 < 7;
        matching += package;
        char name[32];
        std::snprintf(name, sizeof name, "%06d.%s", i, package ? "qvx" : "txt");
        int fd = open((folder / name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            close(fd);
    }
    return matching;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "floor") == 0)
            return Floor(argv[3], std::atoi(argv[4]));
        return Child(std::strcmp(argv[2], "ours") == 0, argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    }

    int rounds = 3, bound = 60;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--bound") == 0 && i + 1 < argc)
            bound = std::max(1, std::atoi(argv[++i]));
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {10000, 100000, 1000000};
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string self = fs::canonical("/proc/self/exe");
    char pattern[] = "/tmp/dialog-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    fs::path root = pattern;

    std::printf("%d rounds, medians; times in ms, memory in MiB; floor: getdents64 + fstatat, no window\n", rounds);
    const char* const metrics[kMetrics] = {"first rows shown",   "all rows in",          "CPU to all rows",
                                           "longest key delay",  "longest stall",        "memory added, peak",
                                           "memory after close", "  of it the process's"};
    int failures = 0;
    for (int count : counts) {
        fs::path folder = root / std::to_string(count);
        int matching = MakeFolder(folder, count);
        std::vector<double> v[Kinds][kMetrics];
        bool outOfTime[Kinds] = {};
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < Kinds; ++turn) {
                auto which = static_cast<Kind>((round + turn) % Kinds);
                if (outOfTime[which])
                    continue;
                Result r;
                Outcome outcome = Measure(self.c_str(), which, folder, matching, bound, r);
                if (outcome == Outcome::OutOfTime) {
                    outOfTime[which] = true;
                    continue;
                }
                if (outcome == Outcome::Failed) {
                    std::fprintf(stderr, "%s failed on %d files\n", kKindNames[which], count);
                    ++failures;
                    continue;
                }
                double values[kMetrics] = {r.firstRows,          r.allRows,        r.cpu,
                                           r.keyDelay,           r.stall,          r.peakKiB / 1024.0,
                                           r.closedKiB / 1024.0, r.ownKiB / 1024.0};
                for (int k = 0; k < kMetrics; ++k)
                    v[which][k].push_back(values[k]);
            }
        }
        fs::remove_all(folder);
        if (v[Ours][0].empty() || v[Bare][0].empty())
            continue;
        bool qt = !v[QtDialog][0].empty();
        std::printf("\n%d files, %d listed   %10s %11s %10s %9s %10s\n", count, matching, "ours", "QFileDialog",
                    "floor", "ours/Qt", "ours/floor");
        for (int k = 0; k < kMetrics; ++k) {
            double ours = Median(v[Ours][k]), bare = Median(v[Bare][k]);
            double peer = qt ? Median(v[QtDialog][k]) : 0;
            std::printf("  %-22s %10.1f", metrics[k], ours);
            if (qt)
                std::printf(" %11.1f %10.1f %8.2fx", peer, bare, peer > 0 ? ours / peer : 0.0);
            else
                std::printf(" %11s %10.1f %9s", "-", bare, "-");
            // The floor has no window: no keystroke waits, and its stall is the machine's.
            if (k == 3 || k == 4 || bare <= 0)
                std::printf(" %10s\n", "-");
            else
                std::printf(" %9.2fx\n", ours / bare);
        }
        if (outOfTime[QtDialog])
            std::printf("  QFileDialog left out: it had not listed the folder after %d s\n", bound);
    }
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
