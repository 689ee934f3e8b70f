// The display-format compiler: the byte code of every construct, every configuration error, and
// the limits of the source and of group nesting.
#include "display/show_format_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/section_fixture.h"
#include "screen/attributes.h"

namespace quarto::display {
namespace {

using testing::FatalMessageOf;
using testing::SectionFixture;
using Bytes = std::vector<std::uint8_t>;

// Field and entry-type operands of the fixture's tables.
constexpr int kAuthor = 128 + 1;
constexpr int kEditor = 128 + 2;
constexpr int kTitle = 128 + 3;
constexpr int kNoteField = 128 + 4;
constexpr int kArticle = 50 + 1;
constexpr int kBook = 50 + 2;
constexpr int kNoteType = 50 + 3;

// A piece of expected code: one byte, some text, or a run of bytes.
struct Piece {
  Piece(int byte) : bytes{static_cast<std::uint8_t>(byte)} {}
  Piece(const char* text) : bytes(text, text + std::strlen(text)) {}
  Piece(Bytes run) : bytes(std::move(run)) {}
  Bytes bytes;
};

Bytes Code(std::initializer_list<Piece> pieces) {
  Bytes code;
  for (const Piece& piece : pieces)
    code.insert(code.end(), piece.bytes.begin(), piece.bytes.end());
  return code;
}

Bytes Zeros(int n) {
  return Bytes(static_cast<std::size_t>(n), 0);
}

std::string Repeat(std::string_view s, int n) {
  std::string result;
  for (int i = 0; i < n; ++i)
    result += s;
  return result;
}

class ShowFormatCompilerTest : public ::testing::Test {
 protected:
  ShowFormatCompilerTest() {
    for (const char* name : {"author", "editor", "title", "note", "year"})
      fields.Append({name});
    fields.MarkAllDeclared();
    for (const char* name : {"article", "book", "note"})
      types.Append({name, {}});
  }

  // Compiles a section body (the lines after the header, closing "}" included).
  ShowFormat Compile(std::string_view body) {
    SectionFixture cfg(body);
    ShowFormat format;
    CompileShowFormat(cfg.File(), fields, types, format);
    return format;
  }

  // The code of one source line followed by the section's closing line.
  Bytes CodeOfLine(const std::string& line) { return Compile(line + "\n}\n").formatCode; }

  std::string ErrorOf(const std::string& body) {
    return FatalMessageOf([&] { Compile(body); });
  }

  store::FieldTable fields;
  store::EntryTypeTable types;
};

TEST_F(ShowFormatCompilerTest, CompilesTheConditionalChainExampleByteForByte) {
  EXPECT_EQ(CodeOfLine("\\if{t'book}{<<title>>}\\else{\\bf{<title>}}"),
            Code({4, kBook, Zeros(6), 6, 11, kTitle, 202, 5, 0, 6, 1, 7, kTitle, 2, 202, 13, 0}));
}

struct SourceCase {
  std::string body;
  Bytes code;
};

TEST_F(ShowFormatCompilerTest, LinesCommentsEscapesAndPlainText) {
  const std::vector<SourceCase> cases = {
      {"abc\n}\n", Code({"abc", 13, 0})},
      // Leading blanks and tabs are indentation; a tab inside the line is a blank.
      {"\t  lead\tx\n}\n", Code({"lead x", 13, 0})},
      // An empty line is an empty display line.
      {"\n}\n", Code({13, 0})},
      // A comment joins the line to the next; a brace in it does not count.
      {"one;comment {\ntwo\n}\n", Code({"one", "two", 13, 0})},
      {"; comment only\n}\n", Code({0})},
      {"semi\\;colon\n}\n", Code({"semi;colon", 13, 0})},
      {"\\\\ \\{ \\} \\< \\> \\<title\\>\n}\n", Code({"\\ { } < > <title>", 13, 0})},
      // An escaped brace neither opens a group nor keeps the section open.
      {"\\{\n}\n", Code({"{", 13, 0})},
      // An escaped backslash does not start a keyword: the brace after it opens a plain group.
      {"\\\\bf{x}\n}\n", Code({"\\bf", 0, "x", 0, 13, 0})},
      {"\\bf x\n}\n", Code({"\\bf x", 13, 0})},
      {"a {b} c\n}\n", Code({"a ", 0, "b", 0, " c", 13, 0})},
      // The brace that closes the section ends the code; what follows it is not compiled.
      {"text} trailing\nnever\n", Code({"text", 0})},
      // A character beyond ASCII is wrapped with its byte count, so that no byte of it can be
      // taken for a code; so is a byte that is not UTF-8.
      {"R\u00E9sum\u00E9:\n}\n",
       Code({"R", 14, 2, 0xC3, 0xA9, "sum", 14, 2, 0xC3, 0xA9, ":", 13, 0})},
      {"\u2192\U0001D11E\n}\n",
       Code({14, 3, 0xE2, 0x86, 0x92, 14, 4, 0xF0, 0x9D, 0x84, 0x9E, 13, 0})},
      {"box\xC9\n}\n", Code({"box", 14, 1, 0xC9, 13, 0})},
      {"\\bf{\u00E9}\n}\n", Code({1, 14, 2, 0xC3, 0xA9, 2, 13, 0})},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Compile(c.body).formatCode, c.code);
  }
}

TEST_F(ShowFormatCompilerTest, FieldReferencesInAnyLetterCase) {
  EXPECT_EQ(CodeOfLine("<title> <<Title>> <TITLE> <unknown> <<note>>,<year>"),
            Code({7, kTitle, " ", 11, kTitle, " ", 7, kTitle, " <unknown> ", 11, kNoteField, ",", 7,
                  128 + 5, 13, 0}));
}

TEST_F(ShowFormatCompilerTest, LineBreakCounts) {
  const std::vector<SourceCase> cases = {
      {"\\cr{}", Code({3, 1})},
      {"\\cr{3}", Code({3, 3, 0})},
      {"\\cr{0}", Code({3, 0, 0})},
      {"\\CR{258}", Code({3, 2, Zeros(3)})},  // only the low 8 bits count
      {"\\cr{2 lines}", Code({3, 2, Zeros(7)})},
      {"\\cr{ 2}", Code({3, 1, Zeros(2)})},  // the digits must come first
      {"a\\cr{0}b", Code({"a", 3, 0, 0, "b"})},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.body);
    Bytes expected = c.code;
    expected.insert(expected.end(), {13, 0});
    EXPECT_EQ(CodeOfLine(c.body), expected);
  }
}

TEST_F(ShowFormatCompilerTest, BoldAndColourGroups) {
  const int yellowOnBlue = screen::MakeAttr(14, 1);
  const std::vector<SourceCase> cases = {
      {"\\bf{x}", Code({1, "x", 2})},
      {"\\Bf{x}", Code({1, "x", 2})},
      {"\\color{14,1}{x}", Code({12, yellowOnBlue, Zeros(5), "x", 2})},
      {"\\color{14 1}{x}", Code({12, yellowOnBlue, Zeros(5), "x", 2})},
      {"\\color{14:1} {x}", Code({12, yellowOnBlue, Zeros(6), "x", 2})},
      {"\\COLOUR{14,1}\t{x}", Code({12, yellowOnBlue, Zeros(6), "x", 2})},
      {"\\color{7,0}{a\\bf{b}c}",
       Code({12, screen::MakeAttr(7, 0), Zeros(4), "a", 1, "b", 2, "c", 2})},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.body);
    Bytes expected = c.code;
    expected.insert(expected.end(), {13, 0});
    EXPECT_EQ(CodeOfLine(c.body), expected);
  }
}

TEST_F(ShowFormatCompilerTest, Conditions) {
  const std::vector<SourceCase> cases = {
      {"\\if{author editor +}{x}", Code({4, kAuthor, kEditor, '+', Zeros(13), 6, "x", 202})},
      {"\\if{author,editor,*}{x}", Code({4, kAuthor, kEditor, '*', Zeros(13), 6, "x", 202})},
      {"\\if{t'book ^}{x}", Code({4, kBook, '^', Zeros(7), 6, "x", 202})},
      {"\\If{T`Book}{x}", Code({4, kBook, Zeros(6), 6, "x", 202})},
      // A field comes before an entry type of the same name unless the prefix says otherwise.
      {"\\if{note}{x}", Code({4, kNoteField, Zeros(4), 6, "x", 202})},
      {"\\if{f'note}{x}", Code({4, kNoteField, Zeros(6), 6, "x", 202})},
      {"\\if{t'note}{x}", Code({4, kNoteType, Zeros(6), 6, "x", 202})},
      {"\\if{ARTICLE}{x}", Code({4, kArticle, Zeros(7), 6, "x", 202})},
      // A token that is neither an operator nor a name ends the condition.
      {"\\if{author 2nd bogus}{x}", Code({4, kAuthor, Zeros(16), 6, "x", 202})},
      {"\\if{}{x}", Code({4, 0, 6, "x", 202})},
      {"\\if{author}{a}\\elseif{editor}{b}\\ELSE{c}",
       Code({4, kAuthor, Zeros(6), 6, "a", 202, 5, kEditor, Zeros(6), 6, "b", 202, 5, 0, 6, "c",
             202})},
      // A plain group around a conditional one leaves its level alone; a bold one raises it.
      {"{\\if{author}{a}}", Code({0, 4, kAuthor, Zeros(6), 6, "a", 202, 0})},
      {"\\bf{\\if{author}{a}}", Code({1, 4, kAuthor, Zeros(6), 6, "a", 203, 2})},
      {"\\if{author}{\\if{title}{a}b}",
       Code({4, kAuthor, Zeros(6), 6, 4, kTitle, Zeros(5), 6, "a", 203, "b", 202})},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.body);
    Bytes expected = c.code;
    expected.insert(expected.end(), {13, 0});
    EXPECT_EQ(CodeOfLine(c.body), expected);
  }
}

TEST_F(ShowFormatCompilerTest, ConfigurationErrors) {
  struct ErrorCase {
    std::string body;
    std::string message;
  };
  const std::string tooLarge = " ShowFormat definition too large! ";
  const std::string unbalanced = " Unbalanced parentheses in ShowFormat environment! ";
  const std::string colour = "Error in \\color statement!";
  const std::string missingBrace = " Error in ShowFormat - missing brace after \\if! ";
  const std::vector<ErrorCase> cases = {
      {"", unbalanced},
      {"abc {\n}\n", unbalanced},
      {"\\if{author}{x\n", unbalanced},
      {Repeat("x", 16381) + "\n}\n", tooLarge},
      {Repeat("x\n", 8192) + "}\n", tooLarge},
      {"\\color{yellow,1}{x}\n}\n", colour},
      {"\\color{,1}{x}\n}\n", colour},
      {"\\color{14}{x}\n}\n", colour},
      {"\\color{14,1 x}{x}\n}\n", colour},
      {"\\color{14,1}x\n}\n", colour},
      {"\\color{14,256}{x}\n}\n", colour},
      {"\\if{q'author}{x}\n}\n", " Prefix \"q\" in \\if statement not recognized! "},
      {"\\if{Q`author}{x}\n}\n", " Prefix \"q\" in \\if statement not recognized! "},
      {"\\if{author Bogus}{x}\n}\n", " Error in ShowFormat - field or entry bogus not known! "},
      {"\\if{f'book}{x}\n}\n", " Error in ShowFormat - field or entry book not known! "},
      {"\\if{t'title}{x}\n}\n", " Error in ShowFormat - field or entry title not known! "},
      {"\\if{t'}{x}\n}\n", " Error in ShowFormat - field or entry t' not known! "},
      {"\\if{aut\u00F6r}{x}\n}\n", " Error in ShowFormat - field or entry aut\u00F6r not known! "},
      {"\\if{author} {x}\n}\n", missingBrace},
      {"\\elseif{author}x\n}\n", missingBrace},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    EXPECT_EQ(ErrorOf(c.body), c.message);
  }
}

TEST_F(ShowFormatCompilerTest, SourceFillsTheBufferExactly) {
  // 16380 characters and a line break, then "}" and a line break: 16383 bytes.
  const ShowFormat format = Compile(Repeat("x", 16380) + "\n}\n");
  ASSERT_EQ(format.formatCode.size(), kMaxShowFormatSize - 1);
  EXPECT_EQ(format.formatCode[16379], 'x');
  EXPECT_EQ(format.formatCode[16380], 13);
  EXPECT_EQ(format.formatCode[16381], 0);
}

TEST_F(ShowFormatCompilerTest, AtMost54NestedBoldColourAndConditionalGroups) {
  const std::string nested = " Error in ShowFormat - more than 54 nested groups! ";
  EXPECT_EQ(ErrorOf(Repeat("\\bf{", 55) + "x" + Repeat("}", 55) + "\n}\n"), nested);
  EXPECT_EQ(ErrorOf(Repeat("\\if{author}{", 55) + "x" + Repeat("}", 55) + "\n}\n"), nested);
  EXPECT_EQ(ErrorOf(Repeat("\\color{1,2}{", 54) + "\\if{author}{x}" + Repeat("}", 54) + "\n}\n"),
            nested);

  const Bytes bold = CodeOfLine(Repeat("\\bf{", 54) + "x" + Repeat("}", 54));
  EXPECT_EQ(bold, Code({Bytes(54, 1), "x", Bytes(54, 2), 13, 0}));

  // The innermost of 54 conditional groups ends with 255, the outermost with 202. Plain groups
  // around them do not count.
  const Bytes conditional = CodeOfLine(Repeat("{", 60) + Repeat("\\if{author}{", 54) + "x" +
                                       Repeat("}", 54) + Repeat("}", 60));
  const Bytes opening = Code({4, kAuthor, Zeros(6), 6});
  Bytes expected = Zeros(60);
  for (int i = 0; i < 54; ++i)
    expected.insert(expected.end(), opening.begin(), opening.end());
  expected.push_back('x');
  for (int end = 255; end >= 202; --end)
    expected.push_back(static_cast<std::uint8_t>(end));
  expected.insert(expected.end(), 60, 0);
  expected.insert(expected.end(), {13, 0});
  EXPECT_EQ(conditional, expected);

  const Bytes mixed = CodeOfLine(Repeat("\\bf{", 53) + "\\if{author}{x}" + Repeat("}", 53));
  const auto x = std::find(mixed.begin(), mixed.end(), 'x');
  ASSERT_NE(x, mixed.end());
  EXPECT_EQ(*(x + 1), 255);
}

TEST_F(ShowFormatCompilerTest, AllFieldsFormatListsEveryDeclaredField) {
  store::FieldTable two;
  two.Append({"author"});
  two.Append({"title"});
  EXPECT_EQ(AllFieldsFormat(two), Code({4, 129, 6, 11, 129, 3, 0, 202,  //
                                        4, 130, 6, 11, 130, 3, 0, 202}));

  const ShowFormat format = Compile("}\n");
  ASSERT_EQ(format.allFieldsFormat.size(), 8u * 5u);
  EXPECT_EQ(Bytes(format.allFieldsFormat.end() - 8, format.allFieldsFormat.end()),
            Code({4, 128 + 5, 6, 11, 128 + 5, 3, 0, 202}));
}

TEST_F(ShowFormatCompilerTest, ReplacesAnEarlierFormatAndStopsAfterTheSection) {
  SectionFixture cfg("<title>\n}\nafter the section\n");
  ShowFormat format{{9, 9, 9, 9, 9, 9}, {9}};
  CompileShowFormat(cfg.File(), fields, types, format);
  EXPECT_EQ(format.formatCode, Code({7, kTitle, 13, 0}));
  EXPECT_EQ(format.allFieldsFormat, AllFieldsFormat(fields));
  EXPECT_EQ(cfg.Rest(), "after the section\n");
}

TEST_F(ShowFormatCompilerTest, TheSecondReadingCompilesThroughTheCallback) {
  SectionFixture cfg(
      "\\registers{\n a{\\}}\n}\n"
      "\\showformat{\n\\bf{<author>}\n}\n"
      "\\showformat{\n<title>\n}\n");
  ShowFormat format;
  EXPECT_TRUE(
      config::ReadConfigurationSecond(cfg.File(), MakeShowFormatCompiler(fields, types, format)));
  EXPECT_EQ(format.formatCode, Code({1, 7, kAuthor, 2, 13, 0}));
  EXPECT_EQ(cfg.Rest(), "\\showformat{\n<title>\n}\n");
}

}  // namespace
}  // namespace quarto::display
