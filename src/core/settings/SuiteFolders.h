#pragma once

#include <QString>

// The suite's installation turned into paths: where the ini files are read from and where the
// databases of the exercise year and of the court's tables live.
namespace audesp {

// The folder of the executable, ending with '/'. AUDESP_HOME, when set, names another folder
// (tests and the demo run the program on a suite folder of their own).
QString programFolder();

// The per-user folder of the suite, ending with a separator; empty when the user has no
// configuration folder. Stands where the suite on Windows uses APPDATA\Quarvelo\DURV_8\.
QString perUserFolder();

// The value of an environment variable, empty when it is not set.
QString LE_VARIAVEL_AMBIENTE(const QString& name);

// The folder, ending with a separator, from which the ini file `fileName` is read: the program
// folder, or under terminal services (TERMINAL_SERVICES=S in the program folder's Durv.ini) the
// per-user folder, given a copy of the file when it has none or when `forceCopy` is set. Any
// failure to make the copy falls back to the program folder.
QString DIRETORIO_INI(const QString& fileName, bool forceCopy = false);

// The keys of section DURV of Durv.ini that locate the databases, defaults applied.
struct DurvFolders {
    QString ano;
    QString servidor;
    QString servidorVelmor;
    QString soServidor = QStringLiteral("WINDOWS");
    QString caminhoBaseDados;
    QString diretorioServidor;
    QString caminhoBaseDadosVelmor;
    QString diretorioServidorVelmor;

    // Reads the Durv.ini at `path`; a missing file gives the defaults.
    static DurvFolders read(const QString& path);
};

// The path up to and including the first "DURV_8" (matched without regard to case, written in
// upper case); a path without it is its own root.
QString suiteRoot(const QString& path);

// A suite folder or database path prefix by kind: "D" data folder of the year, "B" its database
// prefix, "TD" table-definition folder, "TB" its database prefix. Unknown kinds give "".
QString suiteFolder(const QString& kind, const DurvFolders& keys);

// suiteFolder() over the Durv.ini of DIRETORIO_INI("DURV.INI"), read afresh on every call.
QString RETORNA_DIRETORIO(const QString& kind);

// The path of the suite's Durv.ini in `folder` (its name is spelt either way).
QString durvIniPath(const QString& folder);

} // namespace audesp
