#include "edit/generated_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace quarto::edit {
namespace {

// Who [auth] names, in every form a name list takes.
TEST(GeneratedKeyTest, AuthYearReadsTheFirstAuthorsLastName) {
  const struct {
    std::string_view author;
    std::string_view editor;
    std::string_view year;
    std::string_view date;
    std::string key;
  } cases[] = {
      {"Kurt G{\\\"o}del", "", "1931", "", "godel1931"},
      {"G\\\"{o}del, Kurt", "", "1931", "", "godel1931"},
      {"Gödel, Kurt and Cohen, Paul", "", "1931", "", "godel1931"},
      {"Émile Borel", "", "1909", "", "borel1909"},
      {"{\\'E}mile Borel", "", "1909", "", "borel1909"},
      {"Ludwig van Beethoven", "", "1808", "", "beethoven1808"},
      {"van Beethoven, Ludwig", "", "1808", "", "beethoven1808"},
      {"Jean de la Fontaine", "", "1668", "", "fontaine1668"},
      {"de la Fontaine, Jean", "", "1668", "", "fontaine1668"},
      // Braces keep a particle in the last name.
      {"John {von Neumann}", "", "1945", "", "vonneumann1945"},
      {"{Van} Dyke, Henry", "", "1900", "", "vandyke1900"},
      {"Gabriel García Márquez", "", "1967", "", "marquez1967"},
      {"García Márquez, Gabriel", "", "1967", "", "garciamarquez1967"},
      {"Claude Lévi-Strauss", "", "1955", "", "levistrauss1955"},
      {"Donald E. Knuth", "", "1984", "", "knuth1984"},
      {"Knuth, Jr., Donald", "", "1984", "", "knuth1984"},
      {"Søren Kierkegaard and Niels Bohr", "", "1843", "", "kierkegaard1843"},
      {"Jan Łukasiewicz", "", "1920", "", "lukasiewicz1920"},
      {"{World Health Organization}", "", "2020", "", "worldhealthorganization2020"},
      {"{World Health Organization} and Jane Doe", "", "2020", "", "worldhealthorganization2020"},
      {"Plato", "", "", "", "plato"},
      {"KNUTH, DONALD AND PLASS, MICHAEL", "", "1981", "", "knuth1981"},
      // The year of a date, when the entry has no year.
      {"Ada Lovelace", "", "", "1843-10-01", "lovelace1843"},
      {"Ada Lovelace", "", "{1843}", "1900", "lovelace1843"},
      // Without authors the editors count; without either there is no key.
      {"", "Paul Erdős", "1990", "", "erdos1990"},
      {"", "", "1990", "", ""},
      {"  ", "{}", "1990", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.author) + " / " + std::string(c.editor));
    const KeyFields fields{.author = c.author, .editor = c.editor, .year = c.year, .date = c.date};
    EXPECT_EQ(KeyFromPattern("[auth][year]", fields), c.key);
  }
}

// Every part of the pattern language, and text around the parts.
TEST(GeneratedKeyTest, PatternPartsAndLiteralText) {
  const KeyFields fields{.author = "Donald E. Knuth and Michael F. Plass and {\\O}ystein Ore",
                         .year = "1981",
                         .title = "The {TeX} Book: on Breaking Paragraphs into Lines"};
  const struct {
    std::string_view pattern;
    std::string key;
  } cases[] = {
      {"[auth][year]", "knuth1981"},
      {"[authors][year]", "kpo1981"},
      {"[auth]:[year]", "knuth:1981"},
      {"[auth]_[title]", "knuth_tex"},
      {"[AUTH][Year]", "knuth1981"},
      {"ref-[year]", "ref-1981"},
      // What cannot stand in an entry name is left out of the literal text.
      {"[auth] {x}, [year]", "knuthx1981"},
      // A name nobody knows gives nothing; an unclosed bracket is plain text.
      {"[auth][month][year]", "knuth1981"},
      {"[auth][year", "knuth[year"},
      {"fixed", "fixed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyFromPattern(c.pattern, fields), c.key) << c.pattern;
  }
}

TEST(GeneratedKeyTest, TitleWordPassesOverSmallWords) {
  const struct {
    std::string_view title;
    std::string word;
  } cases[] = {
      {"On Computable Numbers", "computable"},
      {"A Note on the {Entscheidungsproblem}", "note"},
      {"The Art of Computer Programming", "art"},
      {"{\\\"U}ber formal unentscheidbare S{\\\"a}tze", "uber"},
      {"Der Begriff der Zahl", "begriff"},
      {"2001: A Space Odyssey", "2001"},
      {"The", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const KeyFields fields{.title = c.title};
    EXPECT_EQ(KeyFromPattern("[title]", fields), c.word) << c.title;
  }
}

// A clash with a name in use takes the first free letter, after "z" two letters.
TEST(GeneratedKeyTest, ClashesTakeTheNextFreeLetter) {
  const struct {
    std::set<std::string, std::less<>> used;
    std::string name;
  } cases[] = {
      {{}, "godel1931"},
      {{"other"}, "godel1931"},
      {{"godel1931"}, "godel1931a"},
      {{"godel1931", "godel1931a"}, "godel1931b"},
      // A free letter before a used one is taken.
      {{"godel1931", "godel1931b"}, "godel1931a"},
  };
  for (const auto& c : cases) {
    const auto taken = [&c](std::string_view name) { return c.used.contains(name); };
    EXPECT_EQ(FirstFreeName("godel1931", taken), c.name);
  }
  std::set<std::string, std::less<>> used{"x"};
  for (char letter = 'a'; letter <= 'z'; ++letter)
    used.insert(std::string("x") + letter);
  const auto taken = [&used](std::string_view name) { return used.contains(name); };
  EXPECT_EQ(FirstFreeName("x", taken), "xaa");
  used.insert("xaa");
  EXPECT_EQ(FirstFreeName("x", taken), "xab");
}

TEST(GeneratedKeyTest, GenerateKeyReadsTheEntrysFields) {
  store::Entry entry;
  entry.slots = {{"author", "Kurt G{\\\"o}del"}, {"title", "{\\\"U}ber formal"}, {"year", "1931"}};
  const auto used = [](std::string_view name) { return name == "godel1931"; };
  EXPECT_EQ(GenerateKey("[auth][year]", entry, used), "godel1931a");
  EXPECT_EQ(GenerateKey("[auth][title]", entry, used), "godeluber");
  store::Entry nameless;
  nameless.slots = {{"title", "Anonymous"}, {"year", "1931"}};
  EXPECT_EQ(GenerateKey("[auth][year]", nameless, used), "");
}

}  // namespace
}  // namespace quarto::edit
