// Names for the cases of parameterised tests, so that a failure names its
// case in words.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace orvanel::tests {

// A case's words as a test name: "top-left corner" is top_left_corner,
// "x 10.5, y -1" x_10_5_y_minus1.
inline std::string caseName(std::string_view words)
{
    std::string name;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const char c = words[i];
        const bool beforeDigit = i + 1 < words.size() && std::isdigit(static_cast<unsigned char>(words[i + 1]));
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '-' && beforeDigit)
            name += "minus";
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

// Names each case of a table by its `what`.
struct ByWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseName(info.param.what);
    }
};

} // namespace orvanel::tests
