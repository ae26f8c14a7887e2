/*
 * Table-driven cases pin down two parsing helpers. SplitFields splits text on a separator, keeping
 * empty fields and surrounding spaces and giving quotes no special meaning; it has a QString form
 * and a byte form that fills a vector of string_views. CompareVersions compares dotted versions
 * component by component as numbers. Each case streams its input into the failure message.
 */
#include "db/CompareVersions.h"
#include "db/SplitFields.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(SplitFields, KeepsEmptyFieldsAndNeverTrims)
{
    // Per case: the text, the separator and the expected fields; a separator at either end yields
    // an empty field there, and an empty text still yields one empty field.
    const struct {
        const char *text;
        const char *sep;
        QStringList fields;
    } cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b", ""}},
        {"", ";", {""}},
        {"abc", ";", {"abc"}},
        {" a ; b ", ";", {" a ", " b "}},
        {"a\tb;c\t", "\t", {"a", "b;c", ""}},
        {"1::2::::3", "::", {"1", "2", "", "3"}},
        {";", ";", {"", ""}},
        {"\"a;b\"", ";", {"\"a", "b\""}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SplitFields(QString::fromUtf8(c.text), QString::fromUtf8(c.sep)), c.fields) << c.text;
        // The byte form takes a single char, so the two-character "::" case is checked only
        // through the QString form.
        if (std::strlen(c.sep) != 1)
            continue;
        // The byte form used by bulk imports splits the same way.
        std::vector<std::string_view> views;
        // The views point into the case's string literal, which outlives the loop, so converting
        // them afterwards is sound.
        SplitFields(std::string_view(c.text), c.sep[0], views);
        QStringList fromViews;
        for (std::string_view v : views)
            fromViews << QString::fromUtf8(v.data(), qsizetype(v.size()));
        EXPECT_EQ(fromViews, c.fields) << c.text;
    }
}

TEST(CompareVersions, ComparesComponentsAsNumbers)
{
    // Expected results: 1 or -1 by the first differing number (36 beats 4, 2 loses to 10), 0 when
    // equal, and -2 in the cases whose component counts differ, such as "1.9" against "1.9.36" or
    // an empty string against a full version; two empty strings give 0, spaces around a version
    // are ignored, and "x" compares like 0.
    const struct {
        const char *a;
        const char *b;
        int result;
    } cases[] = {
        {"1.9.45", "1.9.4", 1},
        {"1.9.3", "1.9.4", -1},
        {"1.9", "1.9.36", -2},
        {"", "1.9.4", -2},
        {"1.9.4", "1.9.4", 0},
        {"1.10.0", "1.9.9", 1},
        {" 1.9.4 ", "1.9.4", 0},
        {"1.x.4", "1.0.4", 0},
        {"1.9.36", "1.9.4", 1},
        {"2.0.0", "10.0.0", -1},
        {"", "", 0},
        {"1.9.4", "1.9.45", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.result) << c.a << " vs " << c.b;
}
