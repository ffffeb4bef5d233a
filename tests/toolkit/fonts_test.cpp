#include <gtest/gtest.h>

#include <QFontInfo>

#include "toolkit/fonts.h"

namespace {

struct Face {
    const char* layoutName;
    const char* shownAs;
    bool monospace;
    friend void PrintTo(const Face& f, std::ostream* os) { *os << f.layoutName; }
};

class LayoutFace : public testing::TestWithParam<Face> {};

// fontconfig alone would give every unknown Windows face the same proportional sans-serif.
TEST_P(LayoutFace, ResolvesToAnInstalledLookAlike) {
    const QFontInfo info(tk::pixelFont(GetParam().layoutName, 13));
    // Qt names the foundry too ("URW Gothic [UKWN]") when a family comes from more than one.
    EXPECT_EQ(info.family().section(QStringLiteral(" ["), 0, 0).toStdString(), GetParam().shownAs);
    EXPECT_EQ(info.fixedPitch(), GetParam().monospace);
    EXPECT_EQ(info.pixelSize(), 13);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutFace,
                         testing::Values(Face{"MS Sans Serif", "Liberation Sans", false},
                                         Face{"Century Gothic", "URW Gothic", false},
                                         Face{"Lucida Console", "Tlwg Mono", true}),
                         [](const testing::TestParamInfo<Face>& info) {
                             std::string name = info.param.layoutName;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
