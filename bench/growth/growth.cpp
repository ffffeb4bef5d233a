// Ten thousand games in one run: each one move from solved, won by a click through the name
// dialog and the results window, both answered with Enter. Prints resident memory after the first
// game, the tenth, the hundredth, the thousandth, half of them and the last, and the cost of a
// move's handler before the first game and after the last; then one game more and, when asked,
// the process's CPU time and wake-ups while it rests after that win.
// Usage: growth [GAMES] [IDLE_SECONDS]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "title.h"
#include "toolkit/application.h"
#include "windowprobe.h"
#include "windows.h"

namespace {

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// CPU ticks and voluntary context switches of each of the process's threads that live now, by
// thread id.
struct ThreadUse {
    long ticks = 0;
    long wakeups = 0;
};
std::map<long, ThreadUse> usage() {
    std::map<long, ThreadUse> threads;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return threads;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        ThreadUse& use = threads[std::atol(e->d_name)];
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        if (FILE* f = std::fopen((task + "/stat").c_str(), "r")) {
            char line[512];
            if (std::fgets(line, sizeof line, f)) {
                long ut = 0, st = 0;
                if (const char* s = std::strrchr(line, ')');
                    s && std::sscanf(s + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld",
                                     &ut, &st) == 2)
                    use.ticks = ut + st;
            }
            std::fclose(f);
        }
        if (FILE* f = std::fopen((task + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                if (!std::strncmp(line, "voluntary_ctxt_switches:", 24))
                    use.wakeups = std::atol(line + 24);
            }
            std::fclose(f);
        }
    }
    closedir(dir);
    return threads;
}

// The event loop at rest for that long, while a thread of its own samples the others every
// 100 ms, so that a thread that ends meanwhile (Qt's pool threads end after 30 s unused) still
// counts up to its last sample. Returns the CPU ticks and wake-ups of all but the sampler.
ThreadUse atRest(QApplication& app, int seconds) {
    std::map<long, ThreadUse> first = usage(), last = first;
    std::mutex mutex;
    std::condition_variable stop;
    bool done = false;
    long sampler = 0;
    std::thread thread([&] {
        std::unique_lock lock(mutex);
        sampler = gettid();
        while (!stop.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
            for (const auto& [tid, use] : usage())
                last[tid] = use;
        }
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    stop.notify_one();
    thread.join();
    ThreadUse total;
    for (const auto& [tid, use] : last) {
        if (tid == sampler)
            continue;
        const ThreadUse before = first.count(tid) ? first[tid] : ThreadUse{};
        total.ticks += use.ticks - before.ticks;
        total.wakeups += use.wakeups - before.wakeups;
    }
    return total;
}

// Answers every modal window with Enter while a winning click runs.
class Answerer : public QObject {
public:
    Answerer() {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
                QTest::keyClick(target, Qt::Key_Return);
                ++answered;
            }
        });
    }
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    int answered = 0;

private:
    QTimer timer_;
};

// Solved but for the last two cells: a click on 16 wins.
void oneMoveFromSolved(Tmain& main) {
    game::Board& board = WindowProbe::game(main).board();
    for (game::position p = 1; p <= game::kCells; ++p)
        board.setValue(p, p < 15 ? p : 0);
    board.setValue(16, 15);
    for (game::position p = 1; p <= game::kCells; ++p)
        WindowProbe::paintCell(main, p);
}

// One game: from a fresh deal to one move from solved, won through both modal windows. A full
// table takes no more names; emptied, every win goes through the name dialog.
void winOneGame(Tmain& main, Answerer& answerer) {
    game::BestTable& table = WindowProbe::table(main);
    if (table.BestCount == game::kMaxEntries)
        table.BestCount = 0;
    main.N4Click();
    oneMoveFromSolved(main);
    answerer.start();
    main.ie2click(16);
    answerer.stop();
}

// Median cost of a move's handler: the tile at 16 back and forth between 15 and 16, never solved.
double moveHandlerUs(Tmain& main, int moves) {
    main.N4Click();
    game::Board& board = WindowProbe::game(main).board();
    for (game::position p = 1; p <= game::kCells; ++p)
        board.setValue(p, p == 15 ? 0 : (p == 16 ? 14 : (p == 14 ? 15 : p)));
    std::vector<double> us;
    QElapsedTimer t;
    for (int i = 0; i < moves; ++i) {
        const game::position p = i % 2 == 0 ? 16 : 15;
        t.start();
        main.ie2click(p);
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1e3);
        QCoreApplication::processEvents();
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 0;
    tk::Application::prepare();
    tk::Application app(argc, argv, QString::fromUtf8(kTitle));
    QTemporaryDir dir;
    Tmain* main =
        &buildWindows(app, std::filesystem::path(dir.path().toStdString()) / "list.dat", [] {
             return 1u;
         }).main;
    main->showFirst();
    if (!QTest::qWaitForWindowExposed(main))
        return 1;

    const double before = moveHandlerUs(*main, 2000);
    Answerer answerer;
    std::vector<std::pair<int, long>> rss;
    for (int g = 1; g <= games; ++g) {
        winOneGame(*main, answerer);
        if (g == 1 || g == 10 || g == 100 || g == 1000 || g == games / 2 || g == games)
            rss.emplace_back(g, residentKb());
    }
    const double after = moveHandlerUs(*main, 2000);
    // The process rests after a win, so one more game is won after the timing.
    winOneGame(*main, answerer);

    std::printf("games=%d modal_answers=%d", games, answerer.answered);
    for (const auto& [g, kb] : rss)
        std::printf(" rss_kb_after_%d=%ld", g, kb);
    std::printf(" move_handler_us_first=%.2f move_handler_us_last=%.2f", before, after);
    if (idleSeconds > 0) {
        const ThreadUse rest = atRest(app, idleSeconds);
        std::printf(" won_cpu_ticks=%ld won_wakeups=%ld", rest.ticks, rest.wakeups);
    }
    std::printf("\n");
    return answerer.answered == 2 * (games + 1) ? 0 : 1;
}
