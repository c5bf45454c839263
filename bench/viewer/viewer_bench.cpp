// The list viewer on a list of a million entries: how long "Select list file" takes to load, sort
// and show it, and how long "Delete item(s)" takes to remove ten entries and rewrite the file.
// Targets: under 2 s each. For reference it also times GNU sort -f on the same file.
//
//   orvane_viewer_bench [entries] [runs]      (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "bench_workspace.h"

#include "engine/lists/list_file.h"
#include "gui/viewer/list_viewer_window.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Measures with the steady clock, so wall-clock adjustments cannot skew a run; the result is in
// seconds as a double.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Addresses of varied length and letter case, in no particular order.
std::string makeList(std::size_t entries) {
    // Picks vary in length and case, so the case-insensitive sort has real work to do.
    static const char* const kNames[] = {"john",    "Mary",   "info",      "SALES", "k.smith",
                                         "support", "anna.b", "Webmaster", "x",     "office"};
    static const char* const kDomains[] = {"example.com", "Mail.example.org", "corp.example.net",
                                           "EXAMPLE.de"};
    std::string bytes;
    // Reserves an estimated 32 bytes per entry; longer entries just make the string grow past it.
    bytes.reserve(entries * 32);
    // xorshift64 with a fixed seed: every run and every invocation builds the same list, byte for
    // byte.
    std::uint64_t state = 88172645463325252ULL;
    for (std::size_t i = 0; i < entries; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes += kNames[state % 10];
        bytes += std::to_string(state % 1000003);
        bytes += '@';
        bytes += kDomains[(state >> 20) % 4];
        bytes += "\r\n";
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // Truncates, so each run starts from the same file even though the delete step rewrote it
    // shorter.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t countLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Counts '\n' bytes. makeList ends every entry with CRLF, so the count equals the number of
    // entries.
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

// Lets the view lay itself out and paint the visible rows.
void settle(QWidget* window) {
    // Handles pending events, then renders the window, so each timing includes layout and painting
    // of the visible rows.
    QApplication::processEvents();
    (void)window->grab();
}

} // namespace

int main(int argc, char** argv) {
    // Set only when unset, and before QApplication is built, because QApplication reads it on
    // construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Defaults to the viewer's own list capacity. std::stoul throws on a non-numeric argument.
    const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : orvane::kViewerListCapacity;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 3;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvane-viewer-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench - Extracted.txt").string();
    const std::string bytes = makeList(entries);
    std::cout << "list: " << entries << " entries, " << bytes.size() / 1e6 << " MB, " << runs << " runs\n";

    orvane::bench::BenchWorkspace workspace;
    std::vector<double> loads;
    std::vector<double> readOnly;
    std::vector<double> deletes;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        // Rewritten every run because the previous run's delete removed ten lines.
        writeBytes(path, bytes);

        auto start = Clock::now();
        // Engine-only read and parse, with no widgets, as a baseline for the full "Select list
        // file" time.
        const orvane::LoadOutcome plain = orvane::loadListFile(path, orvane::kViewerListCapacity);
        readOnly.push_back(secondsSince(start));
        // ok only accumulates: one failed check keeps it false for the rest of the program.
        ok = ok && plain.status == orvane::LoadStatus::Loaded && plain.list.size() == entries;

        orvane::gui::ListViewerWindow* viewer = orvane::gui::ListViewerWindow::open(workspace);
        settle(&workspace.window());
        // Must be set before selectListFile, whose file dialog goes to this prompter and returns
        // this path.
        workspace.answers().nextFile = QString::fromStdString(path);
        start = Clock::now();
        viewer->selectListFile();
        settle(&workspace.window());
        loads.push_back(secondsSince(start));

        auto* view = viewer->findChild<QListView*>(QStringLiteral("entryList"));
        ok = ok && view->model()->rowCount() == static_cast<int>(entries);
        const int rows = view->model()->rowCount();
        for (int k = 0; k < 10; ++k) {
            // Spreads ten rows evenly from first to last: row = (rows-1)*k/9. With 1,000,000 rows,
            // k=0 gives 0, k=1 gives 111111 and k=9 gives 999999. The product is taken in long
            // long so it cannot overflow int.
            const int row = static_cast<int>(static_cast<long long>(rows - 1) * k / 9);
            view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
        }
        start = Clock::now();
        viewer->deleteItems();
        settle(&workspace.window());
        deletes.push_back(secondsSince(start));
        // Checks both the view and the rewritten file lost exactly ten entries.
        ok = ok && view->model()->rowCount() == rows - 10 && countLines(path) == entries - 10;

        viewer->done();
        // Lets deferred deletions and closes finish before the next run opens a new viewer.
        QApplication::processEvents();
    }
    // A message box anywhere in the runs counts as failure, since the prompter tallies them all.
    ok = ok && workspace.answers().messages == 0;

    // Takes the vectors by value, so each call works on a copy.
    const auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    const auto worst = [](std::vector<double> v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("engine load (read + parse):        best %.3f s, worst %.3f s\n", best(readOnly),
                worst(readOnly));
    std::printf("Select list file (load, sort, show): best %.3f s, worst %.3f s  (target < 2 s)\n",
                best(loads), worst(loads));
    std::printf("Delete item(s), 10 of them (rewrite): best %.3f s, worst %.3f s  (target < 2 s)\n",
                best(deletes), worst(deletes));

    writeBytes(path, bytes);
    // LC_ALL=C gives byte-wise, case-folded sorting; output and errors are discarded, since only
    // the time matters.
    const std::string sortCommand = "LC_ALL=C sort -f '" + path + "' > /dev/null 2>&1";
    auto start = Clock::now();
    // The reference time is printed only when the command exits with status 0.
    if (std::system(sortCommand.c_str()) == 0) {
        std::printf("reference: LC_ALL=C sort -f on the same file: %.3f s\n", secondsSince(start));
    }
    // The temp folder is removed before the verdict, so a failing run leaves nothing behind.
    std::filesystem::remove_all(folder);

    if (!ok) {
        std::cerr << "FAILED: the viewer did not show or rewrite the list as expected\n";
        return 1;
    }
    return 0;
}
