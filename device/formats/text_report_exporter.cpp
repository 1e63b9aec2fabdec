/*
 * Writes one exam as a text report: head lines, patient fields, one comma-separated line per
 * reading, the test block and the active period's start and end. The order of the calls is the
 * layout of the file. Nothing is written when the target cannot be opened.
 */
#include "formats/text_report_exporter.h"

#include "kvf/exam_data.h"
#include "kvf/prog_rec.h"

namespace sfygox {

void TTextReportExporter::Write() {
  TTextWriter out;
  if (!OpenTarget(out)) return;
  const TExamData& x = *exam_;
  const TProgRec& h = x.header;
  WriteHeadLines(out, x, kOldReportSignature);
  out.Line("<<<Text Data>>>");
  // Each field gets its line even when it is empty.
  for (TPatField f : {TPatField::NumISTBOL, TPatField::Otd, TPatField::Palata, TPatField::preComment,
                      TPatField::Address, TPatField::Phone, TPatField::Age, TPatField::Sex, TPatField::Height,
                      TPatField::Weight, TPatField::OldReason, TPatField::Reason2, TPatField::Doctor,
                      TPatField::Physician, TPatField::LPU, TPatField::Terapiya, TPatField::RukaIMang,
                      TPatField::KachSna})
    out.Line(x.patient.Get(f));
  out.Line();
  out.Line();
  out.Line("<<<BPM Data>>>");
  for (int i = 1; i <= x.RowCount(); ++i) {
    const TReadingRow& r = x.Row(i);
    if (r.kind != kRowReading) continue;
    // A reading with an error shows zeros for its four values but keeps its time and code.
    // Otherwise 120, 93, 80 and 70 at minute 605 start the line as "120,93,80,70,10,5,", without
    // filling zeros.
    std::string line = r.error != 0 ? std::string("0,0,0,0,")
                                    : std::to_string(r.sys) + "," + std::to_string(r.mbp) + "," +
                                          std::to_string(r.dia) + "," + std::to_string(r.hr) + ",";
    line += std::to_string(r.time / 60) + "," + std::to_string(r.time % 60) + "," +
            std::to_string(ErrorReportCode(r.error)) + ",";
    out.Line(line + EditStatusAndComment(r.editCode.Text(), r.comment.Text()));
  }
  WriteTestBlock(out, x);
  out.Line(std::to_string(BPInfoGetActiveStart(h)));
  out.Line(std::to_string(BPInfoGetActiveEnd(h)));
  FinishTarget(out);
}

}  // namespace sfygox
