// Time to print the longest sheets students print to PDF, from the page's producer to the
// written file, offscreen: the transformer calculator (U_P 230 V, U_S 24 V, S 500 VA), the
// worksheet of a circuit of 20 resistors, and a worksheet of 20 tasks with their full solutions,
// each at 100 % and 130 % text.
//   taskset -c 3 build-rel/bench/bench_pdf_export --benchmark_repetitions=5
// Thread CPU time ("CPU") is the export's own on a shared machine (the drawing thread's time
// counted too where the export draws in one); "Time" is the wall clock.
//   --write DIR        writes each sheet's PDF into DIR, to read and look at.
//   --hunt SETS SEEDS [COUNT [DIR]]
//                      worksheets of COUNT tasks (20) of each topic set from seeds 1 to SEEDS,
//                      or sheets named above, laid out at 100, 115 and 130 %: lines cut by a
//                      page, pages showing nothing or less than half full.
//   --fill             the pages of twenty-task worksheets of each topic set at 115 and 130 %,
//                      those under 60 % full, and tasks whose answer line left their heading's
//                      page.
//   --pages SET SEED SCALE [COUNT [PDF]]
//                      each page of that worksheet: how full, its parts, its first and last line;
//                      written to PDF as the worksheet page titles it.
//   --probe            the longest time the event loop went unanswered while each sheet was
//                      exported in the background, as a window showing its progress does.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "circuit_worksheets.h"
#include "core/palette.h"
#include "learn/exercise_making.h"
#include "learn/topics.h"
#include "learn/worksheets/worksheet.h"
#include "offscreen_app.h"
#include "page_timing.h"
#include "print/sheet_print.h"
#include "sheet/sheet_view.h"
#include "shell/startup.h"
#include "theme/theme.h"
#include "tools/tool_out.h"
#include "tools/trafo_solver.h"

#if __has_include("print/pdf_export.h")
#include "print/pdf_export.h"
#define HAS_PDF_JOB 1
#endif

namespace {

std::string transformer() {
    fl::ToolOut out;
    fl::trafoSolve(out, {{"U_P", "230"}, {"U_S", "24"}, {"S", "500"}});
    return out.html;
}

// Twenty tasks of a topic set (or `count`), each made on a sheet of its own as the worksheet
// page makes them, with the facit and the full solutions.
std::function<std::string()> worksheetOf(const std::string& set, unsigned seed,
                                         std::size_t count = 20) {
    fl::rng().seed(seed);
    std::vector<fl::Exercise> exercises;
    std::vector<fl::SheetImages> images;
    while (exercises.size() < count) {
        fl::Exercise made;
        const app::SheetContent own = app::buildSheet([&] {
            made = fl::makeExercise(set);
            return made.valid ? made.questionHtml + made.solutionHtml : std::string();
        });
        if (made.valid) {
            exercises.push_back(std::move(made));
            images.push_back(own.images);
        }
    }
    return [exercises, images]() mutable {
        std::vector<fl::Exercise> rebased = exercises;
        for (std::size_t i = 0; i < rebased.size(); ++i) {
            rebased[i].questionHtml = app::rebaseSheet(rebased[i].questionHtml, images[i]);
            rebased[i].solutionHtml = app::rebaseSheet(rebased[i].solutionHtml, images[i]);
        }
        fl::WorksheetOptions options;
        options.facit = "losning";
        return fl::worksheetHtml(rebased, options, "15.12.2026", true);
    };
}

std::function<std::string()> worksheet20() {
    return worksheetOf("alle", 20);
}

// Twelve resistors: eight in series with two parallel pairs.
benchcircuit::Circuit mixedDc12() {
    benchcircuit::Circuit c{"dc", {}, {{"U", 230}}};
    for (int i = 0; i < 8; ++i)
        c.row.push_back(benchcircuit::node("R"));
    c.row.push_back(benchcircuit::node(
        "P", {benchcircuit::node("S", {benchcircuit::node("R"), benchcircuit::node("R")}),
              benchcircuit::node("S", {benchcircuit::node("R"), benchcircuit::node("R")})}));
    for (int i = 1; i <= 12; ++i)
        c.given[benchcircuit::numbered('R', i)] = 10.0 * i;
    return c;
}

// The compensation formula solved for cos φ2.
std::string compensation() {
    const fl::FormulaEntry* entry = fl::findFormula("kompQ");
    if (!entry)
        return {};
    const std::map<std::string, double> given{{"QC", 4000}, {"P", 10000}, {"cosphi1", 0.7}};
    std::map<std::string, std::string> typed;
    for (const auto& [key, value] : given)
        typed[key] = std::to_string(value);
    return fl::explainFormula(*entry, given, typed, "cosphi2").html;
}

struct Sheet {
    const char* name;
    std::function<std::function<std::string()>()> producer;
};

const Sheet kSheets[] = {
    {"transformer", [] { return std::function<std::string()>(transformer); }},
    {"circuit20",
     [] {
         return std::function<std::string()>(
             [circuit = benchcircuit::mixedDc20()] { return benchcircuit::worksheet(circuit); });
     }},
    {"worksheet20", worksheet20},
};

using benchpage::processCpuMs;

void exportSheet(benchmark::State& state, const Sheet* sheet, double scale) {
    app::setTextScale(scale);
    app::SheetView view;
    view.resize(760, 400);
    view.setProvider(sheet->producer());
    // What showing the sheet left to its workers (a framed figure drawn ahead for the screen) is
    // done first, as it is long before a student clicks: timed, it would count the screen's work.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    const QString path = QDir::temp().filePath(QStringLiteral("bench_pdf_export.pdf"));
    for (auto _ : state) {
        const double cpu = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        if (!app::exportPdf(&view, path, QStringLiteral("Bench")))
            state.SkipWithError("not written");
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(wall.count());
        state.counters["cpu_ms"] = processCpuMs() - cpu;
    }
    QFile::remove(path);
    app::setTextScale(1.0);
}

// A circuit's worksheet, the circuit made once when the sheet is chosen.
std::function<std::string()> circuitSheet(benchcircuit::Circuit circuit) {
    return [circuit = std::move(circuit)] { return benchcircuit::worksheet(circuit); };
}

// Written to look at, not timed.
const Sheet kLookSheets[] = {
    {"circuit12", [] { return circuitSheet(mixedDc12()); }},
    {"rlc", [] { return circuitSheet(benchcircuit::rlcParallel()); }},
    {"circuit35", [] { return circuitSheet(benchcircuit::nested35()); }},
    {"ac15", [] { return circuitSheet(benchcircuit::ac15()); }},
    {"parallel400", [] { return circuitSheet(benchcircuit::parallel400()); }},
    {"kompensering", [] { return std::function<std::string()>(compensation); }},
    {"ark_el", [] { return worksheetOf("el", 1); }},
    {"ark_ma", [] { return worksheetOf("ma", 2); }},
    {"ark_tf", [] { return worksheetOf("tf", 3); }},
    {"ark_dc", [] { return worksheetOf("dc", 4); }},
    {"ark_ac", [] { return worksheetOf("ac", 5); }},
    {"ark_ac5", [] { return worksheetOf("ac", 6, 5); }},
};

int writeAll(const QString& folder, bool more, const QString& only = QString()) {
    QDir().mkpath(folder);
    std::vector<const Sheet*> sheets;
    for (const Sheet& sheet : kSheets)
        sheets.push_back(&sheet);
    if (more)
        for (const Sheet& sheet : kLookSheets)
            sheets.push_back(&sheet);
    // Looked at as a student prints, at the three text sizes the display settings offer most.
    const std::vector<double> scales =
        more ? std::vector<double>{1.0, 1.15, 1.3} : std::vector<double>{1.0, 1.3};
    for (const Sheet* sheet : sheets)
        for (const double scale : scales) {
            if (!only.isEmpty() &&
                !only.split(QLatin1Char(',')).contains(QLatin1String(sheet->name)))
                continue;
            app::setTextScale(scale);
            app::SheetView view;
            view.resize(760, 400);
            view.setProvider(sheet->producer());
            const QString path = QDir(folder).filePath(QStringLiteral("%1_%2.pdf")
                                                           .arg(QLatin1String(sheet->name))
                                                           .arg(std::lround(scale * 100)));
            const bool ok = app::exportPdf(&view, path, QString::fromLatin1(sheet->name));
            std::printf("%s %s\n", qPrintable(path), ok ? "written" : "NOT WRITTEN");
        }
    app::setTextScale(1.0);
    return 0;
}

// The lines of a print layout that no page shows whole (a picture's line may reach a touch into
// the next page, a line of text not at all), or that a page draws cut (a page draws the lines its
// slice's clip meets, less a touch at either edge), and the pages that show no line at all or are
// filled less than half though the sheet goes on.
QStringList printFaults(const app::PrintLayout& print) {
    QStringList faults;
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    std::vector<int> linesOn(print.pages.size(), 0);
    std::vector<QString> firstOn(print.pages.size());
    for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed().isEmpty() || !b.layout())
            continue;
        const qreal y = layout->blockBoundingRect(b).top();
        const qreal reach =
            b.text().contains(QChar::ObjectReplacementCharacter) ? app::kPrintTouch + 0.5 : 0.5;
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            const qreal top = y + line.y();
            const qreal bottom = top + line.height();
            bool whole = false;
            int parts = 0; // slices that draw the line but cut it
            for (std::size_t p = 0; p < print.pages.size(); ++p)
                for (const app::PrintSlice& s : print.pages[p]) {
                    const bool in = top >= s.top - 0.5 && bottom <= s.bottom + reach;
                    if (in) {
                        whole = true;
                        if (linesOn[p]++ == 0)
                            firstOn[p] = b.text().mid(line.textStart(), 40);
                    } else if (bottom > s.top + app::kPrintTouch + 0.5 &&
                               top < s.bottom - app::kPrintTouch - 0.5) {
                        ++parts;
                    }
                }
            if (!whole || parts > 0)
                faults << QStringLiteral("%1 \"%2\" at %3–%4")
                              .arg(whole ? QStringLiteral("also drawn cut %1×").arg(parts)
                                         : QStringLiteral("cut, drawn %1×").arg(parts))
                              .arg(b.text().mid(line.textStart(), 50))
                              .arg(top)
                              .arg(bottom);
        }
    }
    for (std::size_t p = 0; p < print.pages.size(); ++p) {
        if (linesOn[p] == 0)
            faults << QStringLiteral("page %1 shows no line").arg(p + 1);
        const qreal held = app::printedHeight(print.pages[p]);
        if (p + 1 < print.pages.size() && held < print.pageHeight / 2)
            faults << QStringLiteral("page %1 %2 % full, the next begins \"%3\"")
                          .arg(p + 1)
                          .arg(std::lround(100 * held / print.pageHeight))
                          .arg(firstOn[p + 1]);
    }
    return faults;
}

// Worksheets of the sets (comma-separated) from seeds 1 to `seeds`, or the named sheets above,
// each laid out for print at 100, 115 and 130 %: prints the page count and every fault
// printFaults finds, and writes each PDF into `folder` where one is given.
int hunt(const QString& sets, int seeds, int count, const QString& folder) {
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    for (const QString& set : sets.split(QLatin1Char(',')))
        for (int seed = 1; seed <= seeds; ++seed)
            for (const double scale : {1.0, 1.15, 1.3}) {
                app::setTextScale(scale);
                std::function<std::string()> producer;
                for (const Sheet& sheet : kSheets)
                    if (set == QLatin1String(sheet.name))
                        producer = sheet.producer();
                for (const Sheet& sheet : kLookSheets)
                    if (set == QLatin1String(sheet.name))
                        producer = sheet.producer();
                if (!producer)
                    producer = worksheetOf(set.toStdString(), unsigned(seed), std::size_t(count));
                const fl::Palette screen = fl::palette();
                fl::palette() = fl::Palette();
                const app::SheetContent content = app::buildSheet(producer);
                const app::PrintLayout print = app::layOutForPrint(
                    content, app::printBodySize(), app::toColor(fl::Palette().text));
                fl::palette() = screen;
                const QStringList faults = printFaults(print);
                std::printf("%s seed %d %d %%: %zu pages%s\n", qPrintable(set), seed,
                            int(std::lround(scale * 100)), print.pages.size(),
                            faults.isEmpty() ? "" : ", faults:");
                for (const QString& fault : faults)
                    std::printf("  %s\n", qPrintable(fault));
                if (!folder.isEmpty()) {
                    app::SheetView view;
                    view.resize(760, 400);
                    view.setProvider(producer);
                    app::exportPdf(&view,
                                   QDir(folder).filePath(QStringLiteral("%1_%2_%3.pdf")
                                                             .arg(set)
                                                             .arg(seed)
                                                             .arg(std::lround(scale * 100))),
                                   set);
                }
                std::fflush(stdout);
            }
    app::setTextScale(1.0);
    return 0;
}

// The worksheets a class prints most, twenty tasks with their full solutions: each topic set and
// two mixed sheets, laid out at 115 and 130 %: their pages, those under 60 % full (the last
// page not counted), whether task 1 stands on page 1, and the tasks whose answer line stands on
// another page than their heading.
int fill() {
    const std::pair<const char*, unsigned> sheets[] = {
        {"el", 1},    {"ma", 2},    {"tf", 3},    {"dc", 4},   {"ac", 1},
        {"ac", 5},    {"alle", 20}, {"alle", 21}, {"alle", 27}};
    for (const auto& [set, seed] : sheets)
        for (const double scale : {1.15, 1.3}) {
            app::setTextScale(scale);
            const std::function<std::string()> producer = worksheetOf(set, seed);
            const fl::Palette screen = fl::palette();
            fl::palette() = fl::Palette();
            const app::SheetContent content = app::buildSheet(producer);
            const app::PrintLayout print = app::layOutForPrint(content, app::printBodySize(),
                                                               app::toColor(fl::Palette().text));
            fl::palette() = screen;
            // The page each line's top stands on, by block and line.
            QAbstractTextDocumentLayout* layout = print.document->documentLayout();
            const auto pageOf = [&](const QTextBlock& b, int i) {
                const qreal top = layout->blockBoundingRect(b).top() + b.layout()->lineAt(i).y();
                const qreal bottom = top + b.layout()->lineAt(i).height();
                for (std::size_t p = 0; p < print.pages.size(); ++p)
                    for (const app::PrintSlice& s : print.pages[p])
                        if (top >= s.top - 0.5 && bottom <= s.bottom + app::kPrintTouch + 0.5 &&
                            s.scale > 0)
                            return int(p);
                return -1;
            };
            int under = 0;
            QStringList low;
            for (std::size_t p = 0; p + 1 < print.pages.size(); ++p) {
                const qreal held = app::printedHeight(print.pages[p]) / print.pageHeight;
                if (held < 0.6) {
                    ++under;
                    low << QStringLiteral("%1:%2").arg(p + 1).arg(std::lround(held * 100));
                }
            }
            int taskOne = -1;
            int heading = -1;
            QString task;
            QStringList apart;
            for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next()) {
                const QString text = b.text();
                if (text.startsWith(QStringLiteral("Opgave ")) && text.contains(QLatin1Char(':'))) {
                    heading = pageOf(b, 0);
                    task = text.section(QLatin1Char(':'), 0, 0);
                    if (text.startsWith(QStringLiteral("Opgave 1:")))
                        taskOne = heading;
                } else if (text.startsWith(QStringLiteral("Svar:")) && heading >= 0) {
                    if (const int at = pageOf(b, b.layout()->lineCount() - 1); at != heading)
                        apart << QStringLiteral("%1 p%2/%3").arg(task).arg(heading + 1).arg(at + 1);
                    heading = -1;
                }
            }
            std::printf("%-5s seed %2u %3d %%: %3zu pages, %3d under 60 %% (%4.1f %%), task 1 on "
                        "page %d, answers apart: %s\n    under 60 %%: %s\n",
                        set, seed, int(std::lround(scale * 100)), print.pages.size(), under,
                        100.0 * under / std::max<std::size_t>(1, print.pages.size() - 1),
                        taskOne + 1, qPrintable(apart.join(QStringLiteral(", "))),
                        qPrintable(low.join(QLatin1Char(' '))));
            std::fflush(stdout);
        }
    app::setTextScale(1.0);
    return 0;
}

// The name of the picture a block begins with, or nothing.
QString pictureName(const QTextBlock& block) {
    const auto first = block.begin();
    if (first.atEnd() || !first.fragment().charFormat().isImageFormat())
        return {};
    return first.fragment().charFormat().toImageFormat().name();
}

// Each page of one worksheet: how full, its parts (those drawn smaller with their scale), and
// the first and the last line it shows.
int pagesOf(const QString& set, unsigned seed, double scale, std::size_t count,
            const QString& pdf) {
    app::setTextScale(scale);
    if (!pdf.isEmpty()) {
        app::SheetView view;
        view.resize(760, 400);
        view.setProvider(worksheetOf(set.toStdString(), seed, count));
        app::exportPdf(&view, pdf,
                       QStringLiteral("Opgaveark – %1 – med facit og løsninger")
                           .arg(QString::fromStdString(fl::topicSetLabel(set.toStdString()))));
    }
    const fl::Palette screen = fl::palette();
    fl::palette() = fl::Palette();
    const app::SheetContent content = app::buildSheet(worksheetOf(set.toStdString(), seed, count));
    const app::PrintLayout print =
        app::layOutForPrint(content, app::printBodySize(), app::toColor(fl::Palette().text));
    fl::palette() = screen;
    QAbstractTextDocumentLayout* layout = print.document->documentLayout();
    std::printf("page height %.0f\n", print.pageHeight);
    for (std::size_t p = 0; p < print.pages.size(); ++p) {
        QString parts;
        QStringList shown;
        for (const app::PrintSlice& s : print.pages[p]) {
            parts +=
                QStringLiteral(" [%1-%2%3]")
                    .arg(s.top, 0, 'f', 0)
                    .arg(s.bottom, 0, 'f', 0)
                    .arg(s.scale < 1 ? QStringLiteral(" x%1").arg(s.scale, 0, 'f', 2) : QString());
            for (QTextBlock b = print.document->begin(); b.isValid(); b = b.next()) {
                if (b.text().trimmed().isEmpty() || !b.layout())
                    continue;
                const qreal y = layout->blockBoundingRect(b).top();
                for (int i = 0; i < b.layout()->lineCount(); ++i) {
                    const QTextLine line = b.layout()->lineAt(i);
                    if (y + line.y() >= s.top - 0.5 &&
                        y + line.y() + line.height() <= s.bottom + app::kPrintTouch + 0.5)
                        shown << QStringLiteral("%1%2@%3(%4)")
                                     .arg(b.text().mid(line.textStart(), 30).simplified(),
                                          pictureName(b))
                                     .arg(y + line.y(), 0, 'f', 0)
                                     .arg(line.height(), 0, 'f', 0);
                }
            }
        }
        std::printf("p%zu %3ld %%%s\n   first: %s\n   last: %s\n", p + 1,
                    std::lround(100 * app::printedHeight(print.pages[p]) / print.pageHeight),
                    qPrintable(parts), qPrintable(shown.value(0)),
                    qPrintable(shown.value(shown.size() - 1)));
        if (qEnvironmentVariableIsSet("ALL_LINES"))
            for (const QString& line : shown)
                std::printf("      %s\n", qPrintable(line));
    }
    app::setTextScale(1.0);
    return 0;
}

#ifdef HAS_PDF_JOB
// A 5 ms timer stands for the window: the longest gap between its ticks while a sheet is
// printed in the background is the longest the window went without painting or answering.
int probe() {
    for (const Sheet& sheet : kSheets)
        for (const double scale : {1.0, 1.3}) {
            app::setTextScale(scale);
            app::SheetView view;
            view.resize(760, 400);
            view.setProvider(sheet.producer());
            // What showing the sheet left for the event loop (its size told to the view) is done
            // first, as it is long before a student clicks.
            QEventLoop settle;
            QTimer::singleShot(300, &settle, &QEventLoop::quit);
            settle.exec();
            const QString path = QDir::temp().filePath(QStringLiteral("bench_pdf_probe.pdf"));
            QEventLoop loop;
            QElapsedTimer clock;
            qint64 last = 0;
            qint64 longest = 0;
            int pagesSeen = 0;
            QTimer tick;
            tick.setInterval(5);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = std::max(longest, clock.elapsed() - last);
                last = clock.elapsed();
            });
            clock.start();
            tick.start();
            // The export is begun from an event, as a click begins it.
            bool ok = false;
            QTimer::singleShot(0, [&] {
                const qint64 before = clock.elapsed();
                auto* job = app::startPdfExport(&view, path, QStringLiteral("Bench"));
                longest = std::max(longest, clock.elapsed() - before);
                last = clock.elapsed();
                if (!job) {
                    loop.quit();
                    return;
                }
                QObject::connect(job, &app::PdfJob::progress,
                                 [&](int page, int) { pagesSeen = page; });
                QObject::connect(job, &app::PdfJob::finished, [&](bool saved, const QString&) {
                    ok = saved;
                    loop.quit();
                });
            });
            loop.exec();
            std::printf("%-12s %3d %%: %s in %lld ms, %d pages, longest unanswered %lld ms\n",
                        sheet.name, int(scale * 100), ok ? "written" : "NOT WRITTEN",
                        clock.elapsed(), pagesSeen, longest);
            QFile::remove(path);
        }
    app::setTextScale(1.0);
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv) {
    benchapp::quietOffscreen();
    QApplication application(argc, argv);
    app::configureApplication(application);
    app::setThemeMode(0);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--write"))
        return writeAll(args[2], false);
    if (args.size() >= 3 && args[1] == QLatin1String("--write-all"))
        return writeAll(args[2], true, args.value(3));
    if (args.size() >= 5 && args[1] == QLatin1String("--pages"))
        return pagesOf(args[2], unsigned(args[3].toInt()), args[4].toDouble(),
                       args.size() >= 6 ? std::size_t(args[5].toInt()) : 20, args.value(6));
    if (args.size() >= 2 && args[1] == QLatin1String("--fill"))
        return fill();
    if (args.size() >= 4 && args[1] == QLatin1String("--hunt"))
        return hunt(args[2], args[3].toInt(), args.size() >= 5 ? args[4].toInt() : 20,
                    args.value(5));
#ifdef HAS_PDF_JOB
    if (args.size() >= 2 && args[1] == QLatin1String("--probe"))
        return probe();
#endif
    for (const Sheet& sheet : kSheets)
        for (const double scale : {1.0, 1.3})
            benchmark::RegisterBenchmark(
                (std::string(sheet.name) + "/" + std::to_string(int(scale * 100))).c_str(),
                exportSheet, &sheet, scale)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->UseManualTime()
                ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
