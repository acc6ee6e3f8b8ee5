// Time from a worked formula sheet's producer to the laid-out sheet in a SheetView, over every
// formula solved for every variable it has a form for. Runs offscreen unless told otherwise:
//   taskset -c 3 build-bench/bench/bench_sheet_show [reps]
// With "--grab DIR" it saves each sampled sheet in both themes as DIR/<id>-<target>-<theme>.png
// instead, and "--compare A B" counts the differing pixels of equally named grabs in A and B.
// "--floor [reps]" times Qt's document alone on the same final HTML: parsing, and parsing with
// layout when every image is drawn beforehand.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/number_reading.h"
#include "sheet/figure_drawer.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_styles.h"
#include "sheet/sheet_view.h"
#include "shell/startup.h"
#include "theme/theme.h"

namespace {

using Values = std::map<std::string, double>;

// One formula solved for one of its variables; the unit that is timed, grabbed and named in the
// reports.
struct Sheet {
    std::string name; // "<formula id> <target>"
    // Points into the static catalogue, which lives as long as the program, so copying or moving a
    // Sheet keeps it valid.
    const fl::FormulaEntry* entry;
    // A value for each variable except the target; auxiliary quantities are left out.
    Values given;
    std::string target;
};

// Values that keep every formula's real answers: defaults, then the generator, then plain ones.
Values sweepValues(const fl::FormulaEntry& e) {
    Values v;
    // Starts at 1: the first variable gets no value from this loop. allSheets afterwards computes
    // the variable of the first solved form, so the values agree with the formula. The last
    // fallback depends on the position, 2.75 for k = 1 and 4 for k = 2, which keeps such values
    // apart. The exact names cosphi1 and cosphi2 are tested before the cosphi prefix, which would
    // otherwise give both 0.85.
    for (std::size_t k = 1; k < e.vars.size(); ++k) {
        const fl::FormulaVar& var = e.vars[k];
        auto text = e.defaults.find(var.symbol);
        if (text != e.defaults.end())
            v[var.symbol] = fl::parseNumber(text->second);
        else if (var.unit == "°")
            v[var.symbol] = 35;
        else if (var.symbol == "cosphi1")
            v[var.symbol] = 0.75;
        else if (var.symbol == "cosphi2")
            v[var.symbol] = 0.95;
        else if (var.symbol.starts_with("cosphi") || var.symbol == "eta")
            v[var.symbol] = 0.85;
        else if (var.symbol == "n" || var.symbol == "p")
            v[var.symbol] = 6;
        else
            v[var.symbol] = 1.5 + 1.25 * double(k);
    }
    // Runs after the loop so that a generated value replaces the default or plain one of the same
    // symbol.
    if (e.generator)
        for (const auto& [key, value] : e.generator())
            v[key] = value;
    // Comes last so that it exchanges the values finally in force; a generator running after it
    // would overwrite the exchanged pair.
    if (e.id == "pRLC")
        std::swap(v["I_L"], v["I_C"]);
    return v;
}

// Builds one sheet per solved form, in catalogue order. An entry needs at least one solved form,
// since the first one supplies the value that completes the set.
std::vector<Sheet> allSheets() {
    // A fixed seed makes the numbers drawn from this generator repeat from run to run, so that
    // timings and grabs of two builds concern the same sheets.
    fl::rng().seed(7);
    std::vector<Sheet> sheets;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        Values all = sweepValues(e);
        // Auxiliary values go into a copy, because the sheet's given values must hold the
        // formula's variables only. They are evaluated in list order, each seeing the ones before
        // it.
        Values withAux = all;
        for (const fl::FormulaAux& a : e.aux)
            withAux[a.symbol] = fl::evaluate(fl::parse(a.expr), withAux);
        const std::string& main = e.solved.front().first;
        all[main] = fl::evaluate(fl::parse(e.solved.front().second), withAux);
        for (const auto& [target, form] : e.solved) {
            Values given = all;
            given.erase(target);
            sheets.push_back({e.id + " " + target, &e, given, target});
        }
    }
    return sheets;
}

// The returned function keeps a reference to the sheet and works the solution out anew on each
// call. The vector of sheets must therefore outlive the view given the producer, which is why the
// callers declare it before the view.
std::function<std::string()> producerOf(const Sheet& s) {
    return [&s] { return fl::explainFormula(*s.entry, s.given, {}, s.target).html; };
}

// The CPU time of this thread: on a machine shared with other work, time spent waiting for a
// core would otherwise swamp the differences measured.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec t{};
        // Counts this thread only, so work done on a worker thread is not in the measured spans.
        // The starting point has no meaning; only differences between two readings are used.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(std::ceil(p * double(v.size())) - 1))];
}

// Takes three times per sheet and repetition: the producer with buildSheet alone, the first
// showing in the view, and a refresh of the same sheet. One view serves the whole run, so creating
// the widget is not part of the figures.
int timeAll(int reps) {
    const std::vector<Sheet> sheets = allSheets();
    app::setThemeMode(1);
    app::SheetView view;
    view.resize(760, 400);
    view.show();
    // Handles the events of showing the empty view now, so they do not land in the first
    // measurement.
    QCoreApplication::processEvents();
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::vector<std::vector<double>> first(sheets.size());
    std::vector<std::vector<double>> again(sheets.size());
    // One flat list over sheets and repetitions, unlike the two above, which keep a list per sheet
    // so that the slowest sheet can be named.
    std::vector<double> compute;
    // The view's deferred work (the height fit after a resize) counts; painting does not.
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); };
    for (int r = 0; r < reps; ++r) {
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const auto producer = producerOf(sheets[i]);
            const auto t0 = Clock::now();
            (void)app::buildSheet(producer);
            const auto t1 = Clock::now();
            compute.push_back(ms(t1 - t0));
            // Dropping the kept figures makes each first showing draw them again, also in later
            // repetitions. It stands between two clock readings so that the clearing itself is not
            // counted.
            app::clearFigureImages();
            const auto t2 = Clock::now();
            view.setProvider(producer);
            settle();
            const auto t3 = Clock::now();
            // The figures drawn by the showing just before are still kept here, so the order of
            // these two measurements matters.
            view.refresh();
            settle();
            const auto t4 = Clock::now();
            first[i].push_back(ms(t3 - t2));
            again[i].push_back(ms(t4 - t3));
            // Lets painting and other waiting events run outside the timed spans, before the next
            // sheet starts.
            QCoreApplication::processEvents();
        }
    }
    std::printf("%zu sheets, %d repetitions, view 760 px wide, thread CPU time\n", sheets.size(),
                reps);
    std::printf("compute only: median %.4f ms\n", percentile(compute, 0.5));
    const auto report = [&](const char* what, const std::vector<std::vector<double>>& runs) {
        std::vector<double> each; // per sheet: the median over the repetitions
        for (const auto& r : runs)
            each.push_back(percentile(r, 0.5));
        // The runs are in the order of the sheets, so this index also finds the sheet's name.
        // Taking each sheet's median first keeps a single slow repetition from deciding which
        // sheet is slowest.
        const auto slowest = std::max_element(each.begin(), each.end()) - each.begin();
        std::printf("%s: median %.2f ms, p95 %.2f ms, max %.2f ms (%s)\n", what,
                    percentile(each, 0.5), percentile(each, 0.95), each[std::size_t(slowest)],
                    sheets[std::size_t(slowest)].name.c_str());
    };
    report("first showing (producer to laid-out sheet, figures drawn)", first);
    report("shown again (refresh, figures kept)", again);
    return 0;
}

// What Qt's document alone costs for the same sheets: the final HTML parsed (no layout), and
// parsed and laid out with every image already drawn, outside any widget.
class PreparedImages : public QTextDocument {
public:
    // Keeps a reference, not a copy: the map must outlive the document.
    explicit PreparedImages(const std::map<QString, QImage>& images) : images(images) {}

protected:
    // Qt asks here for an image the document does not hold yet. The lookup uses the whole URL text
    // as key; a name not in the map goes on to Qt's own loading.
    QVariant loadResource(int type, const QUrl& name) override {
        const auto it = images.find(name.toString());
        return it != images.end() ? QVariant(it->second) : QTextDocument::loadResource(type, name);
    }

private:
    const std::map<QString, QImage>& images;
};

// Uses the view only to get each sheet's final HTML and its drawn images, then times two plain
// documents on that HTML.
int documentAlone(int reps) {
    const std::vector<Sheet> sheets = allSheets();
    app::setThemeMode(1);
    app::SheetView view;
    view.resize(760, 400);
    view.show();
    QCoreApplication::processEvents();
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::vector<std::vector<double>> parse(sheets.size());
    std::vector<std::vector<double>> layout(sheets.size());
    for (int r = 0; r < reps; ++r) {
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            view.setProvider(producerOf(sheets[i]));
            QCoreApplication::processEvents();
            QString html = view.composeHtml();
            // With no result from the inlining, the composed HTML is used as it is. Both steps are
            // finished before the clock starts.
            if (std::optional<QString> inlined = app::inlineStyleRules(app::sheetCss(), html))
                html = std::move(*inlined);
            const auto t0 = Clock::now();
            {
                QTextDocument doc;
                doc.setDefaultFont(view.document()->defaultFont());
                doc.setHtml(html);
            }
            // The document's block has ended, so destroying it counts in the span; the same holds
            // for the second document.
            const auto t1 = Clock::now();
            {
                PreparedImages doc(view.drawnImages());
                doc.setDefaultFont(view.document()->defaultFont());
                doc.setDocumentMargin(12);
                app::sizeFormulasToText(&doc);
                // Width, margin and font are set before the HTML, so the document is laid out
                // once, with the line width the view uses.
                doc.setTextWidth(view.document()->textWidth());
                // Parsing alone does not lay the text out; asking for the size afterwards forces
                // it inside the timed span.
                doc.setHtml(html);
                (void)doc.size();
            }
            const auto t2 = Clock::now();
            parse[i].push_back(ms(t1 - t0));
            // This span holds a parse as well, so the cost of layout alone is roughly the
            // difference between the two reports.
            layout[i].push_back(ms(t2 - t1));
        }
    }
    const auto report = [&](const char* what, const std::vector<std::vector<double>>& runs) {
        std::vector<double> each;
        for (const auto& r : runs)
            each.push_back(percentile(r, 0.5));
        const auto slowest = std::max_element(each.begin(), each.end()) - each.begin();
        std::printf("%s: median %.2f ms, p95 %.2f ms, max %.2f ms (%s)\n", what,
                    percentile(each, 0.5), percentile(each, 0.95), each[std::size_t(slowest)],
                    sheets[std::size_t(slowest)].name.c_str());
    };
    report("QTextDocument, parse only", parse);
    report("QTextDocument, parse and layout, images drawn beforehand", layout);
    return 0;
}

QString fileName(const Sheet& s, const char* theme) {
    QString name = QString::fromStdString(s.name) + QLatin1Char('-') + QLatin1String(theme);
    // Runs before the extension is added, so its dot survives. A sheet named "ohm U" in the light
    // theme becomes "ohm_U-light.png".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return name + QStringLiteral(".png");
}

int grab(const QString& dir) {
    QDir().mkpath(dir);
    const std::vector<Sheet> sheets = allSheets();
    for (const auto& [mode, theme] : {std::pair{1, "light"}, std::pair{2, "dark"}}) {
        app::setThemeMode(mode);
        // Takes every seventh sheet. The order is fixed by the catalogue, so two builds with the
        // same catalogue grab the same sheets under the same names.
        for (std::size_t i = 0; i < sheets.size(); i += 7) {
            // Every sheet whole, every other one also as step mode first shows it.
            for (const bool steps : {false, true}) {
                // Sampled indices run 0, 7, 14, 21, so the step grab is made for 0 and 14 and
                // skipped for 7 and 21.
                if (steps && i % 2 != 0)
                    continue;
                // A new view for each image, so that no scroll position, size or step carries over
                // from the sheet before.
                app::SheetView view;
                view.resize(760, 400);
                view.setStepMode(steps);
                view.show();
                view.setProvider(producerOf(sheets[i]));
                QCoreApplication::processEvents();
                // A figure too wide for the view is drawn on the worker when first painted.
                (void)view.grab();
                // The first grab may have started drawings; events are handled in short rounds
                // until none is under way, since the saved image would otherwise lack them.
                while (app::figureDrawingsUnderWay() > 0)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QCoreApplication::processEvents();
                const QString name = fileName(sheets[i], theme);
                view.grab().save(dir + QLatin1Char('/') +
                                 (steps ? QLatin1String("steps-") : QLatin1String("")) + name);
            }
        }
    }
    return 0;
}

int compare(const QString& a, const QString& b) {
    int differing = 0;
    int files = 0;
    // The names come from folder A. A file that B lacks loads as a null image of size 0x0 and so
    // counts as differing in size.
    for (const QString& name : QDir(a).entryList({QStringLiteral("*.png")})) {
        const QImage x(a + QLatin1Char('/') + name);
        const QImage y(b + QLatin1Char('/') + name);
        ++files;
        // Must precede the pixel loop, which reads both images at the same coordinates and needs
        // them to exist in both.
        if (x.size() != y.size()) {
            std::printf("%s: size %dx%d against %dx%d\n", qPrintable(name), x.width(), x.height(),
                        y.width(), y.height());
            ++differing;
            continue;
        }
        long pixels = 0;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col)
                pixels += x.pixel(col, row) != y.pixel(col, row);
        if (pixels > 0) {
            std::printf("%s: %ld pixels differ\n", qPrintable(name), pixels);
            ++differing;
        }
    }
    std::printf("%d of %d images differ\n", differing, files);
    // The exit status tells a script whether the two folders agree.
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Has to happen before the application object is created, since Qt picks its platform then. A
    // value already set in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::configureApplication(application);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--grab"))
        return grab(args[2]);
    if (args.size() >= 4 && args[1] == QLatin1String("--compare"))
        return compare(args[2], args[3]);
    if (args.size() >= 2 && args[1] == QLatin1String("--floor"))
        return documentAlone(args.size() >= 3 ? std::max(1, args[2].toInt()) : 3);
    // Text that is no number converts to 0 and is raised to 1, so percentile gets at least one
    // value per sheet.
    return timeAll(args.size() >= 2 ? std::max(1, args[1].toInt()) : 5);
}
