// Exams for the evaluation tests, filled in memory: a recording header with its periods and rows of
// readings and events, numbered as a monitor numbers them.
#pragma once

#include <memory>
#include <string_view>

#include "kvf/exam_data.h"
#include "kvf/prog_rec.h"

namespace sfygox::testing {

class TExamBuilder {
 public:
  TExamBuilder() : exam_(std::make_unique<TExamData>()) {
    exam_->rowCount = 0;
    Start(480).Day(420, 1380).Special(600, 600);
  }

  TExamBuilder& Start(int minute) {
    exam_->header.startTime = static_cast<int16_t>(minute);
    return *this;
  }
  TExamBuilder& Day(int from, int to) {
    BPInfoSetActiveStart(exam_->header, static_cast<int16_t>(from));
    BPInfoSetActiveEnd(exam_->header, static_cast<int16_t>(to));
    return *this;
  }
  TExamBuilder& Special(int from, int to) {
    BPInfoSetSpecialStart(exam_->header, static_cast<int16_t>(from));
    BPInfoSetSpecialEnd(exam_->header, static_cast<int16_t>(to));
    return *this;
  }
  TExamBuilder& Age(int age) {
    exam_->header.age = static_cast<uint8_t>(age);
    return *this;
  }
  // A reading; its mean pressure defaults to (SYS + 2 DIA) div 3.
  TExamBuilder& Reading(int minute, int sys, int dia, int hr = 70, int mbp = -1, uint8_t error = 0,
                        std::string_view code = "", uint8_t seconds = 0) {
    TReadingRow& r = NewRow(minute);
    r.kind = kRowReading;
    r.number = static_cast<int16_t>(++number_);
    r.seconds = seconds;
    r.sys = static_cast<int16_t>(sys);
    r.dia = static_cast<int16_t>(dia);
    r.hr = static_cast<int16_t>(hr);
    r.mbp = static_cast<int16_t>(mbp >= 0 ? mbp : (sys + 2 * dia) / 3);
    r.error = error;
    r.editCode.Assign(code);
    return *this;
  }
  TExamBuilder& Failed(int minute, uint8_t error = 7) { return Reading(minute, 0, 0, 0, 0, error); }
  TExamBuilder& Event(int minute) {
    TReadingRow& r = NewRow(minute);
    r.kind = kRowEvent;
    r.flag = kEventDiary - 1;
    return *this;
  }
  // Extended data for the last row (the exam then records causes and sensor data).
  TExtRow& Ext() {
    exam_->extRowsPresent = true;
    return exam_->ExtRow(exam_->rowCount);
  }

  std::unique_ptr<TExamData> Build() { return std::move(exam_); }
  TExamData& Exam() { return *exam_; }

 private:
  TReadingRow& NewRow(int minute) {
    TReadingRow& r = exam_->Row(++exam_->rowCount);
    r = TReadingRow{};
    r.time = static_cast<int16_t>(minute);
    return r;
  }

  std::unique_ptr<TExamData> exam_;
  int number_ = 0;
};

// Two days of a recording whose day-time DIA means are 84.6 on day 1 and 85.2 on day 2, 84.9 over both:
// day 2 lies above the normal limit of 85 while the whole exam lies below it.
inline std::unique_ptr<TExamData> TwoDaysAroundTheDiaLimit() {
  TExamBuilder b;
  const int day1[] = {84, 85, 85, 85, 84};
  const int day2[] = {85, 85, 85, 86, 85};
  for (int i = 0; i < 5; ++i) b.Reading(600 + 100 * i, 120, day1[i]);
  for (int i = 0; i < 4; ++i) b.Reading(1400 + 100 * i, 105, 65);
  for (int i = 0; i < 5; ++i) b.Reading(1440 + 600 + 100 * i, 120, day2[i]);
  auto exam = b.Build();
  exam->header.trials = static_cast<int16_t>(exam->rowCount);
  return exam;
}

}  // namespace sfygox::testing
