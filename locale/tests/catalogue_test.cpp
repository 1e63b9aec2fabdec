// The translation catalogues of the locale folder: every translated text keeps what the program reads
// back out of it (placeholders, accelerators, the "short|long" hint split, surrounding blanks, line breaks),
// and no text is translated twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One message of a catalogue. ParseCatalogue fills it line by line and copies it out once the next
// message begins or the input ends. The forms in translations stand in file order, one for each
// msgstr line.
struct Entry {
  std::string context;
  std::string id;
  std::string plural;
  std::vector<std::string> translations;
  // Taken from a "#," comment above the entry. Such an entry counts as untranslated, and its texts
  // are not compared.
  bool fuzzy = false;
  // Where the entry began, at its msgctxt if it has one, else at its msgid. Used in failure
  // messages.
  int line = 0;
};

// The C escapes of a quoted PO string, undone.
std::string Unquote(const std::string& quoted) {
  std::string text;
  // The bounds leave out the first and last characters, which the caller has checked to be quotes;
  // "" gives an empty text.
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    // An escape needs a character between the backslash and the closing quote. In "a\n" (5
    // characters) the backslash is at 2, and 2 + 2 < 5 lets the n at 3 become a line break.
    if (c == '\\' && i + 2 < quoted.size()) {
      c = quoted[++i];
      switch (c) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        default: break;
      }
    }
    text += c;
  }
  return text;
}

// Carriage returns go too, so a file with CRLF line ends parses like one with LF, as getline
// leaves the CR in place.
std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  // Without this, a line of blanks alone would call substr with npos and throw.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A plain PO reader: comments, msgctxt, msgid, msgid_plural, msgstr and msgstr[n], with continuation lines.
std::vector<Entry> ParseCatalogue(std::istream& in, std::string& error) {
  // On a fault, error is set and the entries finished so far are returned, without the one being
  // read. On success error is left as it was, so the caller must pass it in empty.
  std::vector<Entry> entries;
  Entry current;
  // The fuzzy comment stands above its entry, while the previous one is still open, so the flag
  // waits here until begin takes it.
  bool open = false, pendingFuzzy = false;
  // The field of current that continuation lines are appended to; null while no entry is open.
  std::string* target = nullptr;
  std::string line;
  int number = 0;
  // Resetting current destroys the strings target may point at, so target is cleared along with
  // it. Without an open entry nothing is stored, which makes the first call harmless.
  auto finish = [&] {
    if (open) entries.push_back(current);
    current = Entry{};
    open = false;
    target = nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    if (line.empty()) continue;
    if (line[0] == '#') {
      // rfind with position 0 tests only the start of the line. Other comments are skipped whole,
      // obsolete "#~" entries included.
      if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) pendingFuzzy = true;
      continue;
    }
    if (line[0] == '"') {
      // The size test catches a lone quote, which would be the first and the last character at
      // once.
      if (target == nullptr || line.size() < 2 || line.back() != '"') {
        error = "line " + std::to_string(number) + ": a string outside an entry";
        return entries;
      }
      *target += Unquote(line);
      continue;
    }
    // Without a blank the whole line becomes the keyword and rest stays empty, which the next test
    // reports.
    const size_t blank = line.find(' ');
    const std::string keyword = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : Trim(line.substr(blank));
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
      error = "line " + std::to_string(number) + ": " + keyword + " without a quoted string";
      return entries;
    }
    // finish must run first: it clears current, and would wipe a line number or fuzzy flag set
    // before it.
    auto begin = [&] {
      finish();
      open = true;
      current.line = number;
      current.fuzzy = pendingFuzzy;
      pendingFuzzy = false;
    };
    if (keyword == "msgctxt") {
      begin();
      target = &current.context;
    } else if (keyword == "msgid") {
      // A msgid after msgctxt continues the entry the context opened, known by having neither id
      // nor translation yet. For msgctxt "menu", msgid "Open" both land in one entry; beginning
      // anew here would split them.
      const bool afterContext = open && current.translations.empty() && current.id.empty();
      if (open && current.translations.empty() && !afterContext) {
        error = "line " + std::to_string(number) + ": msgid without msgstr";
        return entries;
      }
      if (!afterContext) begin();
      target = &current.id;
    } else if (keyword == "msgid_plural") {
      target = &current.plural;
    } else if (keyword == "msgstr" || keyword.rfind("msgstr[", 0) == 0) {
      if (!open) {
        error = "line " + std::to_string(number) + ": msgstr without msgid";
        return entries;
      }
      // The index in msgstr[n] is not read; a form's place is its order in the file. The pointer
      // is taken after the vector has grown, since growth may move the strings.
      current.translations.emplace_back();
      target = &current.translations.back();
    } else {
      error = "line " + std::to_string(number) + ": unknown keyword " + keyword;
      return entries;
    }
    *target += Unquote(rest);
  }
  // No keyword follows the last entry to close it.
  finish();
  return entries;
}

// Takes a copy, so the caller's order stays. Used where two lists may differ in order but not in
// content.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Matches from left to right, repeats included. The iterator refers to text and pattern without
// copying them, so both must live through the loop.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

// Counts spaces only. A text of nothing but spaces counts in full, at both ends.
size_t Leading(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '); }
size_t Trailing(const std::string& s) {
  // For " in file " (9 characters) the last non-blank is at 7, so 9 - 7 - 1 = 1.
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? s.size() : s.size() - last - 1;
}

// What the program relies on in a translation; empty when the translation keeps it all.
std::string TranslationFault(const std::string& id, const std::string& translation) {
  static const std::regex qtArg(R"(%[1-9])");
  static const std::regex printfArg(R"(%(?:ll|l|h)?[sduxf])");
  // Tested first, as an empty translation of a plain text such as "Error" would pass all the
  // comparisons below. Only the first fault found is returned.
  if (translation.empty()) return "empty translation";
  // Numbered placeholders may change places, so they are compared sorted; a repeated or dropped
  // one still shows.
  if (Sorted(Matches(id, qtArg)) != Sorted(Matches(translation, qtArg))) return "placeholders %1..%9 differ";
  // Not sorted: printf takes its arguments by position, so the conversions must keep their order
  // as well as their types.
  if (Matches(id, printfArg) != Matches(translation, printfArg)) return "printf conversions differ";
  // Only the number of markers is compared, since a translation may put its accelerator on another
  // letter.
  if (std::count(id.begin(), id.end(), '&') != std::count(translation.begin(), translation.end(), '&'))
    return "accelerator markers differ";
  if (std::count(id.begin(), id.end(), '|') != std::count(translation.begin(), translation.end(), '|'))
    return "the short|long hint split differs";
  if (std::count(id.begin(), id.end(), '\n') != std::count(translation.begin(), translation.end(), '\n'))
    return "line breaks differ";
  if (Leading(id) != Leading(translation)) return "leading blanks differ";
  if (Trailing(id) != Trailing(translation)) return "trailing blanks differ";
  return {};
}

// The texts of the template that a catalogue leaves untranslated: absent, fuzzy, or with an empty form.
std::vector<std::string> Untranslated(const std::vector<Entry>& templateEntries, const std::vector<Entry>& catalogue) {
  // The context is part of the key, so "Open" in a menu and "Open" without context are separate
  // texts. The pointers refer into catalogue.
  std::map<std::pair<std::string, std::string>, const Entry*> byId;
  // emplace keeps the first of two entries with the same key.
  for (const Entry& e : catalogue) byId.emplace(std::make_pair(e.context, e.id), &e);
  std::vector<std::string> missing;
  for (const Entry& t : templateEntries) {
    // The entry with an empty id is the header, not a text.
    if (t.id.empty()) continue;
    const auto it = byId.find(std::make_pair(t.context, t.id));
    const Entry* e = it == byId.end() ? nullptr : it->second;
    // none_of is true for an empty list, so an entry without any msgstr needs the test of its own.
    const bool translated = e != nullptr && !e->fuzzy && !e->translations.empty() &&
                            std::none_of(e->translations.begin(), e->translations.end(),
                                         [](const std::string& form) { return form.empty(); });
    if (!translated) missing.push_back(t.context.empty() ? t.id : t.context + "|" + t.id);
  }
  return missing;
}

std::vector<Entry> ReadCatalogue(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  // An unopened stream would parse as an empty catalogue without an error.
  if (!in) {
    error = "cannot open " + path.string();
    return {};
  }
  return ParseCatalogue(in, error);
}

std::vector<std::filesystem::path> Catalogues() {
  std::vector<std::filesystem::path> found;
  for (const auto& item : std::filesystem::directory_iterator(PULVO_LOCALE_DIR))
    if (item.path().extension() == ".po") found.push_back(item.path());
  // Directory order is unspecified; sorting keeps the order of the failures stable.
  std::sort(found.begin(), found.end());
  return found;
}

TEST(CatalogueCheck, FindsTheFaultsThatBreakTheProgram) {
  struct Case {
    const char* id;
    const char* translation;
    bool fault;
    const char* why;
  };
  const Case cases[] = {
      {"Page %1 of %2", "Страница %1 из %2", false, "both placeholders kept"},
      {"Page %1 of %2", "Страница %2 из %1", false, "placeholders may change order"},
      {"Page %1 of %2", "Страница %1", true, "a dropped placeholder loses the page count"},
      {"Cannot write the file %1", "Не удаётся записать файл", true, "the file name would be lost"},
      {"&File", "Файл", true, "the menu loses its Alt key"},
      {"Exit|Close the program", "Выход", true, "the status text would repeat the tool tip"},
      {" in file ", "в файле", true, "the words around it would run together"},
      {"Meas1: ", "Изм1: ", false, "trailing blank kept"},
      {"Text\nmore", "Текст ещё", true, "a line break dropped"},
      {"Error", "", true, "an empty translation"},
      {"%d files", "%s файлов", true, "a printf conversion changed its type"},
  };
  // Only whether a fault is found is compared, not which one.
  for (const Case& c : cases)
    EXPECT_EQ(!TranslationFault(c.id, c.translation).empty(), c.fault) << c.id << " -> " << c.translation << ": " << c.why;
}

TEST(CatalogueCheck, ReadsEntriesWithContextsContinuationsAndPlurals) {
  std::istringstream in(
      "msgid \"\"\nmsgstr \"\"\n\"Language: ru\\n\"\n\n"
      "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Открыть\"\n\n"
      "#, fuzzy\nmsgid \"Two \"\n\"lines\"\nmsgstr \"Две \"\n\"строки\"\n\n"
      "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 файл\"\nmsgstr[1] \"%1 файла\"\nmsgstr[2] \"%1 файлов\"\n");
  std::string error;
  const std::vector<Entry> entries = ParseCatalogue(in, error);
  ASSERT_EQ(error, "");
  // Fatal, because the lines below index the entries.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].translations.at(0), "Language: ru\n");
  EXPECT_EQ(entries[1].context, "menu");
  EXPECT_EQ(entries[1].translations.at(0), "Открыть");
  EXPECT_EQ(entries[2].id, "Two lines");
  EXPECT_TRUE(entries[2].fuzzy);
  EXPECT_EQ(entries[3].plural, "%1 files");
  EXPECT_EQ(entries[3].translations.size(), 3u);
}

TEST(Catalogues, EveryTranslationKeepsWhatTheProgramReadsBack) {
  const auto catalogues = Catalogues();
  // Without a catalogue the loop would check nothing and the test would pass.
  ASSERT_FALSE(catalogues.empty()) << "no catalogue in " << PULVO_LOCALE_DIR;
  for (const auto& path : catalogues) {
    std::ifstream in(path);
    std::string error;
    const std::vector<Entry> entries = ParseCatalogue(in, error);
    ASSERT_EQ(error, "") << path;
    // A file that could not be opened stops here too, as it yields no entries and no error;
    // front() below needs at least one.
    ASSERT_FALSE(entries.empty()) << path;
    EXPECT_EQ(entries.front().id, "") << path << ": the header comes first";
    EXPECT_NE(entries.front().translations.at(0).find("charset=UTF-8"), std::string::npos) << path;
    std::map<std::pair<std::string, std::string>, int> seen;
    for (const Entry& e : entries) {
      if (e.id.empty()) continue;
      // On a repeat emplace leaves the stored value alone, so it->second is the line of the first
      // occurrence.
      const auto [it, added] = seen.emplace(std::make_pair(e.context, e.id), e.line);
      EXPECT_TRUE(added) << path.filename() << ":" << e.line << ": \"" << e.id << "\" again (first at line " << it->second << ")";
      // Placed after the duplicate test, so a fuzzy entry still counts as a repeat.
      if (e.fuzzy) continue;
      for (size_t n = 0; n < e.translations.size(); ++n) {
        // Form 0 is held against the singular and the later ones against the plural: with "%1
        // file" and "%1 files", forms 1 and 2 are compared with "%1 files".
        const std::string& source = n == 0 || e.plural.empty() ? e.id : e.plural;
        const std::string fault = TranslationFault(source, e.translations[n]);
        EXPECT_EQ(fault, "") << path.filename() << ":" << e.line << ": \"" << e.id << "\" -> \"" << e.translations[n] << "\"";
      }
    }
  }
}

TEST(CatalogueCheck, FindsTheTemplateTextsACatalogueLeavesUntranslated) {
  std::string error;
  std::istringstream templ(
      "msgid \"\"\nmsgstr \"\"\n\n"
      "msgid \"Save\"\nmsgstr \"\"\n\n"
      "msgid \"Open\"\nmsgstr \"\"\n\n"
      "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\"\n\n"
      "msgid \"Exit\"\nmsgstr \"\"\n\n"
      "msgid \"Print\"\nmsgstr \"\"\n\n"
      "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n");
  const std::vector<Entry> templateEntries = ParseCatalogue(templ, error);
  ASSERT_EQ(error, "");
  std::istringstream catalogue(
      "msgid \"\"\nmsgstr \"Language: ru\\n\"\n\n"
      "msgid \"Save\"\nmsgstr \"Сохранить\"\n\n"   // translated
      "msgid \"Open\"\nmsgstr \"Открыть\"\n\n"     // translated without context only
      "#, fuzzy\nmsgid \"Exit\"\nmsgstr \"Выход\"\n\n"  // a guess nobody checked
      "msgid \"Print\"\nmsgstr \"\"\n\n"           // empty: the program shows English
      "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 файл\"\nmsgstr[1] \"\"\nmsgstr[2] \"%1 файлов\"\n");
  const std::vector<Entry> entries = ParseCatalogue(catalogue, error);
  ASSERT_EQ(error, "");
  // Expected in template order. "Open" with the menu context is absent although the plain one is
  // translated, and one empty form is enough to list "%1 file".
  EXPECT_EQ(Untranslated(templateEntries, entries),
            (std::vector<std::string>{"menu|Open", "Exit", "Print", "%1 file"}));
}

TEST(Catalogues, TranslateEveryTextTheBuildExtracts) {
  std::string error;
  const std::vector<Entry> templateEntries = ReadCatalogue(PULVO_TEXT_TEMPLATE, error);
  ASSERT_EQ(error, "") << PULVO_TEXT_TEMPLATE;
  // A nearly empty template would leave little to be missing, and the test would pass without
  // proving anything.
  ASSERT_GT(templateEntries.size(), 100u) << "the template holds too few texts: " << PULVO_TEXT_TEMPLATE;
  for (const auto& path : Catalogues()) {
    const std::vector<Entry> entries = ReadCatalogue(path, error);
    ASSERT_EQ(error, "") << path;
    // Each missing text is a failure of its own that does not stop the test, so one run lists them
    // all.
    for (const std::string& id : Untranslated(templateEntries, entries))
      ADD_FAILURE() << path.filename() << ": no translation of \"" << id << "\"";
  }
}

}  // namespace
