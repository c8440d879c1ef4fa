#pragma once

#include <QDateTime>
#include <QString>

namespace audesp {

class TDM;
class TfrmAppException;
class UserInteraction;

// What the main window shows once the program has started.
struct FrameTexts {
    QString caption; // empty: keep the window's own
    QString cliente;
    QString exercicio;
    QString versao;
};

// The program's start: the database version check, the process-wide values the main window
// records, and the reset of the court codes when the exercise enters another PPA cycle.
class StartupService {
public:
    StartupService(TDM& dm, UserInteraction& ui) : m_dm(dm), m_ui(ui) {}

    // True when the year database and TCE_PCASP.FDB are recent enough; otherwise the user is told
    // (always when TCE_PCASP.FDB cannot be read) and the program must end. A missing year
    // database ends the program through the data module (TerminationRequested).
    bool VERIFICA_VERSAO_BASE(bool showMessages);
    // The check above as the start-up runs it, before any window: false when the program must
    // end. Every error on the way has been shown through `errors` by then (a missing year
    // database only by the data module's own box).
    bool startChecksPass(TfrmAppException& errors);

    // Records the user name and the version of the court's event tables, and gives the frame's
    // texts; fills an empty court chart of accounts. `executable` is the program file whose date the caption
    // shows; `developerWord` the word that logs a user as MASTER.
    FrameTexts FormCreate(const QString& parameter2, const QString& developerWord, const QString& executable);

    // Records the client's CNPJ and, when the PPA cycle of the exercise differs from the one
    // recorded, clears the court codes of every entity, budget unit and executing unit and
    // records the new cycle, all in one transaction. Errors are reported and raised again.
    void FormShow();

private:
    TDM& m_dm;
    UserInteraction& m_ui;
};

// The developer word: AUDESP.INI of the program folder, section PROGRAMA, key PALAVRA_MASTER.
QString developerWord();

} // namespace audesp
