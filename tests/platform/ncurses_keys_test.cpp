/*
 * Tests how raw ncurses input becomes DOS-style terminal events: FunctionKeyEvent maps ncurses key
 * codes to scan codes or plain codes, CharacterEvent maps one typed character, and DecodeKey takes
 * one raw key plus a WaitingInput it may peek into and drop from. ScriptedInput plays that
 * WaitingInput from a fixed deque, so each test checks both the event and how many inputs were
 * left for later events. Describe reduces an event to a short string such as "k13", "x72", "c252"
 * or "-", and Plain, Ext and Typed build the same strings for the expectations. KeyContext carries
 * the per-terminal settings: extra key codes for modified keys and whether input is read as bytes.
 */
#include "platform/ncurses_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "platform/ncurses_api.h"
#include "screen/key_codes.h"

namespace quarto::platform {
namespace {

using screen::TerminalEvent;
namespace keys = screen::keys;
namespace scan = screen::keys::scan;

// Input that has "already arrived": the keys behind an Esc.
class ScriptedInput : public WaitingInput {
 public:
  // The front of the deque is the input right after the key being decoded.
  explicit ScriptedInput(std::deque<RawKey> keys) : keys_(std::move(keys)) {}
  // Looks any distance ahead without consuming anything; index 0 is the next input, and past the
  // end it returns nullopt, which the decoder sees as nothing more having arrived.
  std::optional<RawKey> PeekAt(std::size_t ahead) override {
    if (ahead >= keys_.size()) return std::nullopt;
    return keys_[ahead];
  }
  void Drop() override {
    // Dropping from an empty queue fails the test, so a decoder that consumes more than has
    // arrived is caught here.
    ASSERT_FALSE(keys_.empty()) << "dropped input that was never there";
    keys_.pop_front();
  }
  // The inputs not yet dropped, which the tests compare with what should remain for the next
  // events.
  std::size_t Left() const { return keys_.size(); }

 private:
  std::deque<RawKey> keys_;
};

RawKey Char(char32_t character) {
  return {RawKey::Kind::kCharacter, character};
}
RawKey Function(int code) {
  return {RawKey::Kind::kFunctionKey, static_cast<std::uint32_t>(code)};
}
// A key of kind kOther, carrying KEY_MOUSE, which the decoder cannot turn into a key.
RawKey Other() {
  return {RawKey::Kind::kOther, static_cast<std::uint32_t>(KEY_MOUSE)};
}

std::deque<RawKey> Chars(std::string_view text) {
  std::deque<RawKey> keys;
  // The cast through unsigned char keeps bytes 0x80 and above as code points 0x80 to 0xFF instead
  // of negative values; '\xC3' becomes 0xC3.
  for (char c : text)
    keys.push_back(Char(static_cast<unsigned char>(c)));
  return keys;
}

// "k13" for a plain key, "x72" for 0 and a scan code, "-" for nothing.
std::string Describe(const std::optional<TerminalEvent>& event) {
  if (!event) return "-";
  if (event->kind != TerminalEvent::Kind::kKey) return "mouse";
  // The extended check comes first, so a key with a scan code reads as "x" plus that code and
  // never as its plain code.
  if (event->code == keys::kExtended) return "x" + std::to_string(event->scanCode);
  if (event->code == keys::kCharacter) return "c" + std::to_string(event->character);
  return "k" + std::to_string(event->code);
}

// Plain, Ext and Typed build the same prefixes as Describe, so each expectation can be compared as
// a string.
std::string Plain(int code) {
  return "k" + std::to_string(code);
}
std::string Ext(int scanCode) {
  return "x" + std::to_string(scanCode);
}
std::string Typed(char32_t character) {
  return "c" + std::to_string(character);
}

struct FunctionKeyCase {
  int keyCode;
  std::string expected;
};

TEST(NcursesKeysTest, KeysNcursesDecodesBecomeDosCodes) {
  // Keys with no DOS code, such as F20, the keypad centre or a code past KEY_MAX, must give no
  // event; aliases share codes, e.g. KEY_A1 and KEY_HOME both give scan 71.
  const FunctionKeyCase cases[] = {
      {KEY_UP, Ext(72)},      {KEY_DOWN, Ext(80)},       {KEY_LEFT, Ext(75)}, {KEY_RIGHT, Ext(77)},
      {KEY_PPAGE, Ext(73)},   {KEY_NPAGE, Ext(81)},      {KEY_HOME, Ext(71)}, {KEY_END, Ext(79)},
      {KEY_IC, Ext(82)},      {KEY_DC, Ext(83)},         {KEY_F(1), Ext(59)}, {KEY_BTAB, Ext(15)},
      {KEY_F(10), Ext(68)},   {KEY_A1, Ext(71)},         {KEY_C3, Ext(81)},   {KEY_SLEFT, Ext(75)},
      {KEY_ENTER, Plain(13)}, {KEY_BACKSPACE, Plain(8)}, {KEY_F(20), "-"},    {KEY_B2, "-"},
      {KEY_MAX + 40, "-"},
  };
  // A default KeyContext lists no modified keys, so only the fixed table applies.
  const KeyContext context;
  for (const FunctionKeyCase& c : cases) {
    EXPECT_EQ(Describe(FunctionKeyEvent(c.keyCode, context)), c.expected) << "key " << c.keyCode;
  }
}

TEST(NcursesKeysTest, CtrlCursorKeysAreFoundByTheirCodesOnThisTerminal) {
  KeyContext context;
  // Terminal-specific codes, which may be far apart (600 and 0x1000), may share one scan code; a
  // code not listed here, like 602, gives nothing.
  context.modifiedKeys = {
      {600, scan::kCtrlLeft}, {0x1000, scan::kCtrlLeft}, {601, scan::kCtrlPgUp}};
  EXPECT_EQ(Describe(FunctionKeyEvent(600, context)), Ext(115));
  EXPECT_EQ(Describe(FunctionKeyEvent(0x1000, context)), Ext(115));
  EXPECT_EQ(Describe(FunctionKeyEvent(601, context)), Ext(132));
  EXPECT_EQ(Describe(FunctionKeyEvent(602, context)), "-");
}

TEST(NcursesKeysTest, ModifiedKeysCarryTheirTerminfoNamesAndScanCodes) {
  std::map<std::string, int> scanOf;
  // Keyed by terminfo name, so comparing the whole map also proves there is no seventh name.
  for (const ModifiedKey& key : ModifiedKeys())
    scanOf[key.terminfoName] = key.scanCode;
  const std::map<std::string, int> expected = {{"kLFT5", 115}, {"kRIT5", 116}, {"kPRV5", 132},
                                               {"kNXT5", 118}, {"kHOM5", 119}, {"kEND5", 117}};
  EXPECT_EQ(scanOf, expected);
}

struct CharacterCase {
  char32_t character;
  std::string expected;
};

TEST(NcursesKeysTest, TypedCharactersBecomeKeys) {
  // ASCII gives plain codes; CR and LF both give 13, DEL and BS both give 8, NUL gives nothing,
  // and above ASCII a character keeps its own value except the C1 range 0x80 to 0x9F, which gives
  // nothing.
  const CharacterCase cases[] = {
      {U'a', Plain('a')},
      {U'~', Plain('~')},
      {U' ', Plain(32)},
      {U'\r', Plain(13)},
      {U'\n', Plain(13)},
      {U'\t', Plain(9)},
      {0x7F, Plain(8)},
      {0x08, Plain(8)},
      {0x01, Plain(1)},
      {0x03, Plain(3)},
      {0x11, Plain(17)},
      {0x1A, Plain(26)},
      {0x00, "-"},
      // Beyond ASCII every character is itself, whatever a code page would make of it.
      {U'ä', Typed(U'ä')},
      {U'ü', Typed(U'ü')},
      {U'\u00A0', Typed(0xA0)},
      {U'ÿ', Typed(0xFF)},  // not the mouse
      {U'ı', Typed(U'ı')},
      {U'€', Typed(U'€')},
      {U'中', Typed(U'中')},
      {U'😀', Typed(U'😀')},
      // A glyph of a control code, typed or pasted, is not that control key.
      {U'→', Typed(U'→')},
      {U'☺', Typed(U'☺')},
      // The C1 controls are no characters to type.
      {0x80, "-"},
      {0x85, "-"},
      {0x9F, "-"},
  };
  for (const CharacterCase& c : cases) {
    const std::optional<TerminalEvent> event = CharacterEvent(c.character);
    EXPECT_EQ(Describe(event), c.expected) << "U+" << std::hex << static_cast<int>(c.character);
  }
}

struct ByteCase {
  std::string name;
  std::string bytes;  // the first byte is the key, the rest arrived with it
  bool readsBytes;
  std::string expected;
  std::size_t left;  // inputs left for the next events
};

TEST(NcursesKeysTest, BytesOfACharacterThatArriveTogetherAreOneKey) {
  // With readsBytes set, DecodeKey joins a UTF-8 lead byte with the continuation bytes waiting
  // behind it; when they do not form a valid sequence the first byte alone is taken as Latin-1 and
  // the rest is left. E.g. "\xED\xA0\x80" yields 0xED and leaves 2, and "\xE4\xB8" yields 0xE4 and
  // leaves 1.
  const ByteCase cases[] = {
      {"two-byte sequence", "\xC3\xBC", true, Typed(U'ü'), 0},
      {"three-byte sequence", "\xE4\xB8\xAD", true, Typed(U'中'), 0},
      {"four-byte sequence", "\xF0\x9F\x98\x80", true, Typed(U'😀'), 0},
      {"sequence and the next key", "\xC3\xBCx", true, Typed(U'ü'), 1},
      {"lone Latin-1 byte", "\xFC", true, Typed(U'ü'), 0},
      {"Latin-1 byte before a letter", "\xFCx", true, Typed(U'ü'), 1},
      {"lead byte and no continuation", "\xC3x", true, Typed(U'Ã'), 1},
      {"sequence cut short keeps what came", "\xE4\xB8", true, Typed(U'ä'), 1},
      {"overlong form", "\xC0\x80", true, Typed(U'À'), 1},
      {"surrogate", "\xED\xA0\x80", true, Typed(U'í'), 2},
      {"C1 byte alone", "\x85", true, "-", 0},
      // Read as characters, each is one already: nothing is put together.
      {"wide reading", "\xC3\xBC", false, Typed(U'Ã'), 1},
  };
  for (const ByteCase& c : cases) {
    // A fresh context and input for each case, so nothing carries over between cases.
    KeyContext context;
    context.readsBytes = c.readsBytes;
    std::deque<RawKey> input = Chars(c.bytes);
    // The first byte is the key handed in; the rest becomes the input that arrived with it.
    const RawKey key = input.front();
    input.pop_front();
    ScriptedInput waiting(input);
    EXPECT_EQ(Describe(DecodeKey(key, waiting, context)), c.expected) << c.name;
    EXPECT_EQ(waiting.Left(), c.left) << c.name;
  }
}

TEST(NcursesKeysTest, AltWithACharacterReadAsBytesTakesAllItsBytes) {
  KeyContext context;
  context.readsBytes = true;
  ScriptedInput waiting(Chars("\xC3\xBCx"));
  // Esc before a two-byte character consumes both bytes and gives no event, since the character
  // has no Alt code; the trailing "x" stays.
  EXPECT_EQ(Describe(DecodeKey(Char(0x1B), waiting, context)), "-");
  EXPECT_EQ(waiting.Left(), 1u);
}

struct EscCase {
  std::string name;
  std::deque<RawKey> following;  // what arrived together with the Esc
  std::string expected;
  std::size_t left;  // inputs left for the next events
};

TEST(NcursesKeysTest, WhatFollowsAnEscDecidesWhatItMeans) {
  // A lone Esc is 27; Esc and a letter or digit is its Alt scan code whatever the case; an unknown
  // sequence is swallowed up to its final byte ("[15;3~a" leaves the "a"); a second Esc or a mouse
  // report is left untouched.
  const EscCase cases[] = {
      {"lone Esc", {}, Plain(27), 0},
      {"Alt+letter", Chars("f"), Ext(33), 0},
      {"Alt+upper-case letter", Chars("F"), Ext(33), 0},
      {"Alt+X then more typed", Chars("xy"), Ext(45), 1},
      {"Alt+digit", Chars("1"), Ext(120), 0},
      {"Alt+0", Chars("0"), Ext(129), 0},
      {"Alt+O alone", Chars("O"), Ext(24), 0},
      {"SS3 key ncurses did not know", Chars("OP"), "-", 0},
      {"control sequence ncurses did not know", Chars("[15;3~a"), "-", 1},
      {"control sequence cut short", Chars("[1;"), "-", 0},
      {"Esc twice",
       Chars("\x1b"
             "a"),
       Plain(27), 2},
      {"Alt with a key that has no hot-key code", Chars(","), "-", 0},
      {"Alt+cursor key", {Function(KEY_UP)}, "-", 0},
      {"mouse report behind", {Other()}, Plain(27), 1},
  };
  // One shared context is enough because each case gets its own ScriptedInput.
  const KeyContext context;
  for (const EscCase& c : cases) {
    ScriptedInput waiting(c.following);
    EXPECT_EQ(Describe(DecodeKey(Char(0x1B), waiting, context)), c.expected) << c.name;
    EXPECT_EQ(waiting.Left(), c.left) << c.name;
  }
}

TEST(NcursesKeysTest, OtherKeysDoNotLookAhead) {
  const KeyContext context;
  ScriptedInput waiting(Chars("a"));
  // None of these three look ahead: the same "a" stays queued across all calls, and a mouse report
  // alone gives nothing.
  EXPECT_EQ(Describe(DecodeKey(Char('q'), waiting, context)), Plain('q'));
  EXPECT_EQ(Describe(DecodeKey(Function(KEY_UP), waiting, context)), Ext(72));
  EXPECT_EQ(Describe(DecodeKey(Other(), waiting, context)), "-");
  EXPECT_EQ(waiting.Left(), 1u);
}

}  // namespace
}  // namespace quarto::platform
