// Small text helpers shared by every subsystem. Letter case changes touch only the ASCII
// letters, so 8-bit code-page text passes through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarto::text {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';

inline char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Lower(std::string_view s);
std::string Upper(std::string_view s);

// Removes every blank (tabs stay).
std::string RemoveBlanks(std::string_view s);
// Removes every occurrence of any of `chars`.
std::string RemoveChars(std::string_view s, std::string_view chars);
std::string TabsToBlanks(std::string_view s);

std::string_view TrimLeft(std::string_view s, char c = kBlank);
std::string_view TrimRight(std::string_view s, char c = kBlank);
std::string_view Trim(std::string_view s, char c = kBlank);

bool Contains(std::string_view s, std::string_view part);
bool StartsWith(std::string_view s, std::string_view prefix);
int Count(std::string_view s, char c);

// Splits at any of `separators`; runs of separators give empty pieces unless `skipEmpty`.
std::vector<std::string> Split(std::string_view s, std::string_view separators, bool skipEmpty);

// The first `n` characters (all of `s` when shorter).
inline std::string_view Left(std::string_view s, std::size_t n) {
  return s.substr(0, n);
}

}  // namespace quarto::text
