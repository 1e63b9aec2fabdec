#include "conclusion/resume_wizard.h"

#include "exam_library.h"
#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

namespace pulvo {

TResumeFacts CollectResumeFacts(const TResumeWizardSetupData& data) {
  TExamLibrary& lib = ExamLib();
  const int32_t h = data.FileHandle;
  TResumeFacts facts;
  TBPInfoLib info;
  if (lib.GetMeasInfo(h, info)) {
    TResumeMonitor m;
    m.ShortType = FromLibText(info._MonTypeShrt);
    m.Auscultatory = info._ModeFlags[13] != 0;
    m.ActiveFrom = info._ActivePeriodFrom;
    m.ActiveTo = info._ActivePeriodTo;
    m.ActiveInterval = info._MeasIntervActive;
    m.PassiveInterval = info._MeasIntervPassive;
    m.SpecialInterval = info._MeasIntervSpecial;
    m.SpecialFrom = info._SpecialPeriodFrom;
    m.SpecialTo = info._SpecialPeriodTo;
    facts.Monitor = m;
  }
  facts.TestCorrectionValid = lib.GetTestMeasCorrEnable(h) && lib.GetTestCorrValid(h);
  facts.TestCorrectionSys = lib.GetTestMeasAdd(h, 1);
  facts.TestCorrectionDia = lib.GetTestMeasAdd(h, 2);
  facts.AdaptPeriodHours = lib.GetAdaptPeriod(h);
  facts.Arm = data.Arm;
  facts.Mangeta = data.Mangeta;
  facts.ValidMeasCount_DAY = data.ValidMeasCount_DAY;
  facts.ValidMeasCount_Night = data.ValidMeasCount_Night;
  facts.ParamVal = [h](TParamId param, TValue kind, TTimeArea area) {
    TResParamVal result;
    result.ValueName = TranslateText(ValueShortNames[kind]);
    TCalcParamValue value;
    const bool valid = ExamLib().GetCalcParamValue(h, param, kind, area, value) && value._ParamValid != 0;
    result.Value = valid ? FormatParamValue(kind, value._ParamRValue) : QStringLiteral("N/A");
    const QString word = TranslateText(FromLibText(value._ParamSZak)).trimmed();
    result.IsParamConclusionExists = !word.isEmpty();
    result.ParamConclusion = word.isEmpty() ? QStringLiteral("N/A") : word;
    return result;
  };
  return facts;
}

}  // namespace pulvo
