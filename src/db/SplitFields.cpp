/*
 * Splits a line into fields at every occurrence of a separator, either as Qt strings or as views
 * into a byte buffer.
 */
#include "SplitFields.h"

QStringList SplitFields(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

void SplitFields(std::string_view text, char separator, std::vector<std::string_view> &fields)
{
    fields.clear();
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(from));
            return;
        }
        fields.push_back(text.substr(from, at - from));
        // The next field starts one past this separator, so "a;;b" gives "a", "", "b", and a
        // trailing separator leaves a last empty field.
        from = at + 1;
    }
}
