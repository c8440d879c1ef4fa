#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace audesp::test {

// One register of a written document: its tag and its values (attributes as "@Tipo") in order.
struct Register {
    QString tag;
    std::vector<std::pair<QString, QString>> values;

    // The value of the first element or attribute called `name` ("" when there is none).
    QString value(const QString& name) const {
        for (const auto& [key, text] : values)
            if (key == name)
                return text;
        return {};
    }
    bool has(const QString& name) const {
        for (const auto& entry : values)
            if (entry.first == name)
                return true;
        return false;
    }
    // "Tag: name=value name=value", for compact comparisons.
    QString show() const {
        QStringList parts;
        for (const auto& [key, text] : values)
            parts << key + QLatin1Char('=') + text;
        return tag + QStringLiteral(": ") + parts.join(QLatin1Char(' '));
    }
};

// The children of ListaCadastros of a written document, in order, each with its leaf elements
// (an empty one as "") and its attributes.
inline std::vector<Register> registers(const QByteArray& written) {
    std::vector<Register> out;
    QXmlStreamReader reader(written);
    struct Open {
        std::size_t entry;
        bool hasChildren = false;
    };
    std::vector<Open> open; // the elements below the register being read
    int depth = 0;
    bool inList = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2)
                inList = reader.qualifiedName() == QLatin1String("ListaCadastros");
            if (!inList)
                continue;
            if (depth == 3) {
                out.push_back({reader.qualifiedName().toString(), {}});
            } else if (depth > 3) {
                if (!open.empty())
                    open.back().hasChildren = true;
                auto& values = out.back().values;
                open.push_back({values.size()});
                values.emplace_back(reader.qualifiedName().toString(), QString());
                for (const auto& attribute : reader.attributes())
                    values.emplace_back(QLatin1Char('@') + attribute.qualifiedName().toString(),
                                        attribute.value().toString());
            }
        } else if (token == QXmlStreamReader::Characters && inList && depth > 3 && !reader.isWhitespace()) {
            out.back().values[open.back().entry].second += reader.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (inList && depth > 3) {
                // A holder of elements is no value of its own.
                if (open.back().hasChildren)
                    out.back().values.erase(out.back().values.begin() +
                                            static_cast<std::ptrdiff_t>(open.back().entry));
                open.pop_back();
            }
            --depth;
        }
    }
    return out;
}

} // namespace audesp::test
