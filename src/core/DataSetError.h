#pragma once

#include <QString>

#include <stdexcept>

namespace audesp {

// An error of the dataset layer (a dataset, field, reconcile or update error). Its message reads
// as the error translation expects, so the user is shown what happened and what to do; the
// factories give the texts of the common cases.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

    static DataSetError closedDataset() {
        return DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    static DataSetError notInEditMode() {
        return DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    }
    static DataSetError emptyDataset() {
        return DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
    static DataSetError keyViolation() { return DataSetError(QStringLiteral("Key violation")); }
    static DataSetError fieldRequired(const QString& field) {
        return DataSetError(QStringLiteral("Field '%1' must have a value").arg(field));
    }
    static DataSetError fieldTypeMismatch(const QString& field, const QString& dataSet) {
        return DataSetError(QStringLiteral("%1: Field '%2' is not of the expected type").arg(dataSet, field));
    }
    static DataSetError valueOutOfRange(const QString& value, const QString& field, const QString& minimum,
                                        const QString& maximum) {
        return DataSetError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(value, field, minimum, maximum));
    }

private:
    QString m_message;
};

// A field looked up by a name its dataset does not have: usually a database whose structure
// has not been updated.
class FieldNotFound : public DataSetError {
public:
    FieldNotFound(const QString& field, const QString& dataSet)
        : DataSetError(QStringLiteral("%1: Field '%2' not found").arg(dataSet, field)), m_field(field),
          m_dataSet(dataSet) {}

    const QString& field() const { return m_field; }
    const QString& dataSet() const { return m_dataSet; }

private:
    QString m_field;
    QString m_dataSet;
};

// A text that is no valid number or date where one was required.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace audesp
