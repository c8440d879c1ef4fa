#pragma once

#include <QString>

#include <stdexcept>

namespace audesp {

// A field name that the dataset does not have; the error translation matches on this type.
class FieldNotFound : public std::runtime_error {
public:
    FieldNotFound(QString field, QString dataSet)
        : std::runtime_error(QStringLiteral("%1: Field '%2' not found").arg(dataSet, field).toStdString()),
          m_field(std::move(field)), m_dataSet(std::move(dataSet)) {}
    const QString& field() const { return m_field; }
    const QString& dataSet() const { return m_dataSet; }

private:
    QString m_field;
    QString m_dataSet;
};

// A dataset used against its contract: closed, not in edit mode, a required field left empty,
// a value that does not convert to the field's type. Carries the dataset's name in its text.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A dataset file that cannot be read: malformed XML or a structure that is not a dataset.
class DataSetFileError : public std::runtime_error {
public:
    explicit DataSetFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace audesp
