/*
 * Puts a summary's parts together as one story and has write_pdf lay it out and write it. The
 * summary is taken by value, so its table can be changed and its parts moved out here.
 */
#include "documents/summary_report.h"

#include "core/settings.h"
#include "documents/markup.h"
#include "documents/pdf_writer.h"

#include <iterator>

namespace qm::documents {
namespace {

constexpr double MARGIN_MM = 12.0;
constexpr double SPACE_ABOVE_TABLE_MM = 6.0;

}  // namespace

void write_summary(const QString& path, SummaryReport summary)
{
    const QString company = get_all().text(Setting::CompanyName);
    const ParagraphStyles styles = paragraph_styles();
    // Overrides whatever the caller set in the table.
    summary.table.repeat_rows = 1;
    // The heading is plain text and is escaped, so a "<b>" in a name prints as typed; the period
    // line goes in as mark-up.
    Story story{
        Paragraph{escape_markup(company.isEmpty() ? summary.own_name : company), styles.title},
        Paragraph{summary.period_line, styles.normal},
        Spacer{SPACE_ABOVE_TABLE_MM},
        std::move(summary.table),
    };
    story.insert(story.end(), std::make_move_iterator(summary.after_table.begin()),
                 std::make_move_iterator(summary.after_table.end()));
    write_pdf(path,
              {.orientation = QPageLayout::Landscape,
               .margins_mm = QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM),
               .title = summary.document_title},
              story);
}

}  // namespace qm::documents
