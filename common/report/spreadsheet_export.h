// The spreadsheet filters over the sheet model (sheet_model.h), one worksheet per page:
//  - TXlsxExport: an Office Open XML workbook (libxlsxwriter), pictures included;
//  - TOdsExport: an OpenDocument spreadsheet (a zip of XML parts), pictures included;
//  - TXmlExport: an XML Spreadsheet 2003 workbook (texts only; that format holds no pictures).
#pragma once

#include "report/report_export.h"

namespace pulvo::report {

class TXlsxExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TXlsxExport(QObject* parent = nullptr);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

class TOdsExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TOdsExport(QObject* parent = nullptr);
  QString Language = QStringLiteral("en");

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

class TXmlExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TXmlExport(QObject* parent = nullptr);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

}  // namespace pulvo::report
