// The bibliography the dump tests write from: a header with a sort environment and an @string,
// then six entries whose odd ones are "red".
#pragma once

#include <string>

namespace quarto::testing {

inline const std::string kDumpHeader =
    "% Reading list\n"
    "\\sort{\n"
    "  sortkey{author}\n"
    "}\n"
    "@string{acm = \"ACM\"}\n"
    "\n";
inline const std::string kDumpSix = kDumpHeader +
                                    "@article{k1, author={Ann}, year={2001}, note={red}}\n"
                                    "@book{k2, author={Bob}, year={2002}, note={blue}}\n"
                                    "@misc{K3, year={2003}, note={red}}\n"
                                    "@book{k4, author={Dan}, year={2004}, note={blue}}\n"
                                    "@article{k5, author={Eve}, note={red}}\n"
                                    "@book{k6, author={Fay}, year={2006}, note={blue}}\n";

}  // namespace quarto::testing
