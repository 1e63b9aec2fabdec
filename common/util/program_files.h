// The files the programs open from their own folder (ExeDir), which every installation of them must
// bring: the installation medium's program archive and folders, and the Debian package. Files that are
// only taken when present (an outside library beside the device library, a report resource of a
// language) are not among them.
#pragma once

#include <QStringList>

namespace pulvo {

// The install record that Setup writes into the program folder of every installation it makes, and that
// its uninstaller requires (setup/install/install_record.h): an installation without one was not made by
// Setup (the Debian package's, or a copy unpacked by hand).
inline constexpr char kInstallLogName[] = "install.log";

// The texts of the printed patient diary in each language.
inline constexpr char kDiaryTextFile[] = "PDiary.txt";
// The template of the DICOM objects, in the folder of the DICOM tools.
inline constexpr char kDicomTemplateFile[] = "DICOM/dcm_shema.xml";

// Every file of the program folder that the programs open, by its path below that folder: the two files
// above, the program modules, the catalogues and the user guides (named by the translation of
// "Pulvo_UG_En.pdf" in each language).
inline QStringList ProgramFolderFiles() {
  return {QLatin1String(kDiaryTextFile),
          QLatin1String(kDicomTemplateFile),
          QStringLiteral("pulvo_office.so"),
          QStringLiteral("pulvo_sound.so"),
          QStringLiteral("LOCALE/ru/LC_MESSAGES/Pulvo.mo"),
          QStringLiteral("Pulvo_UG_En.pdf"),
          QStringLiteral("Pulvo_UG_Ru.pdf")};
}

}  // namespace pulvo
