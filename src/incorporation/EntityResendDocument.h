#pragma once

#include "core/db/Sql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace audesp {
class FbAttachment;
}

namespace audesp::xml {
class CourtDocumentWriter;
}

namespace audesp::generation {
class RunLog;
}

// The registers document that sends again, for one entity of the municipality other than the city
// hall, the registers it loaded (ADP_CAD_*) and the user marked for a month. Its body follows the
// registers document's table, the layout of the schema it names (the older layout's order and
// elements would be refused by the court's collector), to be sent with the collector under that
// entity's own user.
namespace audesp::incorporation {

// RzMes: "Janeiro" to "Dezembro" and "13º Encerramento " (its trailing blank is part of the file
// name).
QStringList resendMonths();

// "CadastrosContabeis_A_Reenvio_entidade_durv_" + entity + "_" + year + "_" + the month item + ".XML".
QString resendFileName(const QString& empresa, const QString& year, int month);

// TFrmPesquisaEmpresa's statement here: the entities that do not generate their own documents in
// this program, never the main entity.
Sql resendEntityLookup();

// A register the registers layout cannot take as it is: a value that must be a whole number or an
// amount and is not (a number beyond 32 bits, a text), a value the layout requires that is blank,
// or a register the layout has no place for. Numbers the layout takes as text (a register's
// gen:Numero) go out as the entity wrote them.
class RegisterValueError : public std::runtime_error {
public:
    RegisterValueError(const QString& section, const QString& codigo, const QString& column,
                       const QString& value);
    // `element` of the layout is required and the register's column is blank.
    static RegisterValueError missing(const QString& section, const QString& codigo, const QString& element);
    // The register cannot be written, `why`.
    static RegisterValueError unwritable(const QString& section, const QString& codigo, const QString& why);

    const QString& message() const { return m_message; }

private:
    explicit RegisterValueError(QString message);

    QString m_message;
};

// How a run ended.
enum class ResendOutcome {
    NoMonth,        // "Informe o Mês de Referência!!! "
    NoEntity,       // "Informe a Entidade a ser Gerada!!!"
    NoMunicipality, // the SIAFI code is missing
    NoFolder,       // the output folder is not set
    NothingMarked,  // no register of the entity is marked for the month: told, no file written
    NoCourtCode,    // the registers' court code is none or several: told, no file written
    Failed,         // a value, the data or the write failed: told, no file written, the old one kept
    Generated,      // both success messages
};

// TFrmReenvioEntidade's run (Cadastros) apart from its window: the header, the nine sections from
// the staging tables in their order, each a row of the run's log, and the save. The log's user
// hears every message. Window thread.
class EntityResendDocument {
public:
    // `iniFolder`-free: AUDESP.INI is the program folder's. `today` dates the header. The
    // references outlive the object.
    EntityResendDocument(FbAttachment& db, generation::RunLog& log, const xml::CourtDocumentWriter& writer,
                         QDate today = QDate::currentDate());

    // editempresaExit: the name of `empresa` when it is an entity the window accepts.
    std::optional<QString> entityName(const QString& empresa);

    // btngerarClick and Cadastros: `month` the position in resendMonths() (-1 for none),
    // `entidade` the accepted entity's code (also the edit's text), `label` labelempresa's text.
    ResendOutcome generate(int month, const QString& entidade, const QString& label);

    // The file the last run wrote or would have written.
    const QString& filePath() const { return m_filePath; }

private:
    FbAttachment& m_db;
    generation::RunLog& m_log;
    const xml::CourtDocumentWriter& m_writer;
    QDate m_today;
    QString m_filePath;
};

} // namespace audesp::incorporation
