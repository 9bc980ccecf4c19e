// How long the payslips of a finalised pay run of 500 employees take to lay out and write,
// against the floor of the same PDF writer printing the same texts as plain paragraphs (a
// paragraph for each row of a payslip's tables, its cells' texts joined by blanks, and one
// for its closing sentence), one payslip's texts a page. Runs on a fresh database in a
// temporary data folder; the two are timed in turns, and the fastest of each is kept.
// Prints the times and their ratio, and ends with status 1 when the payslips take more than
// 3 times the floor.
//
//     quillmere_payslips_bench [--rounds 5] [--out FOLDER]
//
// --out keeps the two files, payslips.pdf and plain.pdf, in that folder for a look.

#include "data_folder.h"
#include "month_of_punches.h"

#include "core/payroll.h"
#include "core/settings.h"
#include "documents/markup.h"
#include "documents/overloaded.h"
#include "documents/payslips.h"
#include "documents/pdf_writer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

using namespace qm::documents;

constexpr int EMPLOYEES = 500;
constexpr double LIMIT = 3.0;
constexpr double MARGIN_MM = 15.0;
const QDate PERIOD_START(2026, 11, 1);
const QDate PERIOD_END(2026, 11, 30);
const QDate PAY_DATE(2026, 11, 25);

// The mark-up that prints the cell's text as it stands.
QString markup_of(const Cell& cell)
{
    return std::visit(Overloaded{
                          [](const QString& text) { return escape_markup(text); },
                          [](qint64 number) { return QString::number(number); },
                          [](const Paragraph& paragraph) { return paragraph.markup; },
                      },
                      cell);
}

// The texts of the payslips as paragraphs in the normal style, a page for each payslip.
Story plain_texts(const qm::PayRun& run, const std::vector<qm::ListedLine>& lines,
                  const Employer& employer)
{
    const ParagraphStyle normal = paragraph_styles().normal;
    Story plain;
    for (const qm::ListedLine& line : lines) {
        if (!plain.empty()) {
            plain.emplace_back(PageBreak{});
        }
        for (const Item& item : payslip_story(run, line, employer, normal)) {
            if (const auto* table = std::get_if<Table>(&item)) {
                for (const std::vector<Cell>& row : table->rows) {
                    QStringList texts;
                    for (const Cell& cell : row) {
                        texts << markup_of(cell);
                    }
                    plain.emplace_back(Paragraph{texts.join(u' '), normal});
                }
            } else if (const auto* paragraph = std::get_if<Paragraph>(&item)) {
                plain.emplace_back(Paragraph{paragraph->markup, normal});
            }
        }
    }
    return plain;
}

double seconds_of(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rounds_option("rounds", "Times each side is timed.", "count", "5");
    parser.addOption(rounds_option);
    const QCommandLineOption out_option("out", "Keeps the two files in this folder.", "folder");
    parser.addOption(out_option);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = std::max(1, parser.value(rounds_option).toInt());

    QTemporaryDir folder;
    if (!qm::bench::use_data_folder(folder)) {
        return 2;
    }
    qm::SettingTexts settings = qm::Settings::defaults().texts();
    settings[qm::Setting::CompanyName] = "Karoo Dried Fruit (Pty) Ltd";
    settings[qm::Setting::CompanyAddress] = "12 Main Road, Paarl, 7646";
    settings[qm::Setting::CompanyPayeRef] = "7123456789";
    settings[qm::Setting::CompanyUifRef] = "U123456789";
    qm::save_settings(settings);
    qm::bench::fill_month(EMPLOYEES, PERIOD_START, PERIOD_END);
    const qint64 run_id = qm::create_run(qm::PayFrequency::Monthly, PERIOD_START, PERIOD_END, PAY_DATE);
    qm::finalise_run(run_id);
    const qm::PayRun run = *qm::get_run(run_id);
    const std::vector<qm::ListedLine> lines = qm::run_lines(run_id);
    const Story plain = plain_texts(run, lines, employer_of(qm::get_all()));
    std::printf("Finalised a run of %zu lines.\n", lines.size());

    const QDir out(parser.isSet(out_option) ? parser.value(out_option) : folder.path());
    const QString payslips_path = out.filePath("payslips.pdf");
    const QString plain_path = out.filePath("plain.pdf");
    const DocumentSetup setup{.orientation = QPageLayout::Portrait,
                              .margins_mm = QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM),
                              .title = QStringLiteral("Quillmere payslips")};
    double payslips = std::numeric_limits<double>::infinity();
    double floor = std::numeric_limits<double>::infinity();
    for (int round = 1; round <= rounds; ++round) {
        const double timed = seconds_of([&] { export_payslips(run, lines, payslips_path); });
        const double raw = seconds_of([&] { write_pdf(plain_path, setup, plain); });
        std::printf("round %d: payslips %.0f ms, plain paragraphs %.0f ms\n", round, timed * 1000,
                    raw * 1000);
        payslips = std::min(payslips, timed);
        floor = std::min(floor, raw);
    }

    const double ratio = payslips / floor;
    std::printf("\nexport_payslips/finalised run of %zu lines: %.0f ms (%lld bytes)\n", lines.size(),
                payslips * 1000, static_cast<long long>(QFileInfo(payslips_path).size()));
    std::printf("write_pdf/same texts as plain paragraphs: %.0f ms (%lld bytes)\n", floor * 1000,
                static_cast<long long>(QFileInfo(plain_path).size()));
    std::printf("ratio: %.2fx (limit %.0fx) %s\n", ratio, LIMIT,
                ratio <= LIMIT ? "within the limit" : "OVER THE LIMIT");
    return ratio <= LIMIT ? 0 : 1;
}
