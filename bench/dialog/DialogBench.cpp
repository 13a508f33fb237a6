// The file-open dialog on large folders, against Qt's own file dialog (not the desktop's,
// detail view) on the same folders in the same run, and against the floor: the folder
// read with the bare system calls underneath any listing, getdents64 and fstatat, into
// one buffer of names. For each folder and dialog it measures: the time from the command
// to the first rows painted, the time until every row is in, the longest stall of the
// event loop from the list's first paint on (a timer that should tick every 2 ms), and
// the resident memory added while the dialog is open and after it closed. The floor has
// no window: its first rows are the first batch read, and it has no stall.
// Each measurement runs in a fresh process of its own, so one's memory and caches do not
// count against another; they take turns.
// Usage: dialog-bench [--rounds N] [file counts...]   (default: 3 rounds; 100 1000 10000 100000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QTimer>

#include "platform/win32/FileOpenDialog.h"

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

struct Result {
    double firstRows = 0;  // ms from the command to the first rows painted
    double allRows = 0;    // ms until every matching file is a row
    double stall = 0;      // longest gap between timer ticks, ms
    long openKiB = 0;      // resident memory added while open
    long closedKiB = 0;    // ... and after the dialog closed
};

// Watches the dialog that the command opens: its list, its paints and the loop's ticks.
class Probe : public QObject {
public:
    Probe(bool ours, int expected) : ours_(ours), expected_(expected)
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(2);
        connect(&ticker_, &QTimer::timeout, this, &Probe::Tick);
    }
    void Start()
    {
        start_ = last_ = Clock::now();
        ticker_.start();
    }
    Result result;
    bool timedOut = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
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
        }
        if (result.allRows == 0 && Complete()) {
            result.allRows = Millis(now - start_);
            settled_ = now;
        }
        // Sorting may follow the last row; the window stays open a while to see it.
        bool done = result.allRows != 0 && now - settled_ > std::chrono::milliseconds(500);
        timedOut = now - start_ > std::chrono::seconds(120);
        if (done || timedOut) {
            result.openKiB = ResidentKiB();
            ticker_.stop();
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
    bool shown_ = false;
    Clock::time_point start_, last_, settled_;
};

// One measurement, in this process: a main window as the launcher has, then the command.
int Child(bool ours, const std::string& folder, int expected)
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
    long base = ResidentKiB();

    Probe probe(ours, expected);
    QTimer::singleShot(0, &main, [&] {
        probe.Start();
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
    r.openKiB -= base;
    r.closedKiB = ResidentKiB() - base;
    if (probe.timedOut)
        return 2;
    std::printf("%.1f %.1f %.1f %ld %ld\n", r.firstRows, r.allRows, r.stall, r.openKiB, r.closedKiB);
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
    long base = ResidentKiB();
    auto start = Clock::now();
    Result r;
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
    r.openKiB = ResidentKiB() - base;
    if (fd >= 0)
        close(fd);
    bool complete = static_cast<int>(rows.size()) == expected;
    names = {};
    rows = {};
    names.shrink_to_fit();
    rows.shrink_to_fit();
    r.closedKiB = ResidentKiB() - base;
    if (!complete)
        return 2;
    std::printf("%.1f %.1f %.1f %ld %ld\n", r.firstRows, r.allRows, r.stall, r.openKiB, r.closedKiB);
    return 0;
}

enum Kind { Ours, QtDialog, Bare, Kinds };
const char* const kKindNames[Kinds] = {"ours", "qt", "floor"};

// Runs one measurement in a process of its own and reads its result line.
bool Measure(const char* self, Kind which, const std::string& folder, int expected, Result& out)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string count = std::to_string(expected);
    std::string kind = kKindNames[which];
    char* argv[] = {const_cast<char*>(self),
                    const_cast<char*>("--child"),
                    kind.data(),
                    const_cast<char*>(folder.c_str()),
                    count.data(),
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
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return std::sscanf(line.c_str(), "%lf %lf %lf %ld %ld", &out.firstRows, &out.allRows, &out.stall, &out.openKiB,
                       &out.closedKiB)
           == 5;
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
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "floor") == 0)
            return Floor(argv[3], std::atoi(argv[4]));
        return Child(std::strcmp(argv[2], "ours") == 0, argv[3], std::atoi(argv[4]));
    }

    int rounds = 3;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {100, 1000, 10000, 100000};
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string self = fs::canonical("/proc/self/exe");
    char pattern[] = "/tmp/dialog-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    fs::path root = pattern;

    std::printf("%d rounds, medians; times in ms, memory in MiB; floor: getdents64 + fstatat, no window\n", rounds);
    const char* const metrics[5] = {"first rows shown", "all rows in", "longest stall", "memory added, open",
                                    "memory after close"};
    int failures = 0;
    for (int count : counts) {
        fs::path folder = root / std::to_string(count);
        int matching = MakeFolder(folder, count);
        std::vector<double> v[Kinds][5];
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < Kinds; ++turn) {
                auto which = static_cast<Kind>((round + turn) % Kinds);
                Result r;
                if (!Measure(self.c_str(), which, folder, matching, r)) {
                    std::fprintf(stderr, "%s failed on %d files\n", kKindNames[which], count);
                    ++failures;
                    continue;
                }
                double values[5] = {r.firstRows, r.allRows, r.stall, r.openKiB / 1024.0, r.closedKiB / 1024.0};
                for (int k = 0; k < 5; ++k)
                    v[which][k].push_back(values[k]);
            }
        }
        if (v[Ours][0].empty() || v[QtDialog][0].empty() || v[Bare][0].empty())
            continue;
        std::printf("\n%d files, %d listed   %10s %10s %10s %9s %10s\n", count, matching, "ours", "QFileDialog",
                    "floor", "ours/Qt", "ours/floor");
        for (int k = 0; k < 5; ++k) {
            double ours = Median(v[Ours][k]), qt = Median(v[QtDialog][k]), bare = Median(v[Bare][k]);
            std::printf("  %-22s %10.1f %10.1f %10.1f %8.2fx", metrics[k], ours, qt, bare, qt > 0 ? ours / qt : 0.0);
            if (k == 2 || bare <= 0)
                std::printf(" %10s\n", "-");
            else
                std::printf(" %9.2fx\n", ours / bare);
        }
        fs::remove_all(folder);
    }
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
