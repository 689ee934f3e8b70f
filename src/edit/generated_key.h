// Entry names made from an entry's own fields by a small pattern: "[auth][year]" turns
// author = {G{\"o}del, Kurt}, year = {1931} into "godel1931". What the pattern may hold:
//   [auth]     the last name of the first author (of the first editor when there is no author)
//   [authors]  the first letter of every author's last name ("Knuth and Plass": "kp")
//   [year]     the year, from `year` or else the year `date` begins with
//   [title]    the first word of the title that is not a small word such as "a", "the", "on"
//   other text is copied as it stands; a name in brackets not listed here gives nothing.
// Names and words are folded to plain lower-case ASCII: TeX accents and accented letters lose
// their accents, and what has no ASCII letter or digit is left out. Particles of a name ("von",
// "de la": the words in lower case before the last name) are not part of the last name; a name
// in braces ({World Health Organization}) is kept whole, without its blanks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/entry.h"

namespace quarto::edit {

// The fields a pattern reads, as the entry holds them.
struct KeyFields {
  std::string_view author = {};
  std::string_view editor = {};
  std::string_view year = {};
  std::string_view date = {};
  std::string_view title = {};
};

KeyFields KeyFieldsOf(const store::Entry& entry);

// The last names of a BibTeX name list ("A and B and C"), in order, folded as above; a name
// that leaves nothing is left out.
std::vector<std::string> FoldedLastNames(std::string_view names);

// The key `pattern` makes of `fields`; empty when none of the pattern's parts found anything to
// say (a pattern of plain text alone gives that text).
std::string KeyFromPattern(std::string_view pattern, const KeyFields& fields);

// Whether a name is already used (by another entry of the file, say).
using NameTaken = std::function<bool(std::string_view name)>;

// `base` itself when it is free, otherwise the first free one of base + "a", "b", ... "z",
// "aa", "ab", ...
std::string FirstFreeName(const std::string& base, const NameTaken& taken);

// The generated key of `entry`, free of the names `taken` holds; empty when the pattern found
// nothing in the entry to make a key of.
std::string GenerateKey(std::string_view pattern, const store::Entry& entry,
                        const NameTaken& taken);

}  // namespace quarto::edit
