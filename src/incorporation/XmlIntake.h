#pragma once

#include "core/app/DataModule.h"
#include "core/app/UserInteraction.h"
#include "core/xml/SchemaValidator.h"
#include "incorporation/SchemaChoice.h"
#include "incorporation/SourcePositions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The intake of another entity's document by the loader window: the file is read into memory,
// prepared there and validated against the court's schema; the load then walks that same text.
namespace audesp::incorporation {

inline constexpr qint64 kMegabyte = 1024 * 1024;
inline constexpr int kLimiteXmlPadraoMb = 512;
// The window's memo shows this much of a file; the load reads all of it.
inline constexpr qint64 kMemoBytes = 2 * kMegabyte;

// What the intake needs of the installation and of the window.
struct IntakeSettings {
    QString iniFolder;              // where AUDESP.INI is read and written (DIRETORIO_INI)
    NomesXsd nomesXsd;              // of the layout year
    int exercicio = 0;              // CADCLI.MEXER
    bool exercicioAnterior = false; // the window's previous-exercise mode
    int limiteMb = kLimiteXmlPadraoMb;
    QDate hoje = QDate::currentDate();
    QString pastaXml; // the client's XML folder (DIR<year>), where the file dialog starts at first
    // The folder of the last file taken while the program runs, held by the program (null: none
    // kept): where AUDESP.INI cannot be saved, the next dialog still starts there.
    QString* pastaDaSessao = nullptr;

    // The installation's values: AUDESP.INI from DIRETORIO_INI, and the size cap LIMITE_XML_MB
    // of section PROGRAMA of the program folder's AUDESP.INI (512 when missing or not a
    // positive whole number), and the XML folder of the client `cnpj`.
    static IntakeSettings fromInstallation(const NomesXsd& nomes, int exercicio, bool exercicioAnterior,
                                           const QString& cnpj);
};

class XmlIntake {
public:
    // `ui` and `validator` must outlive the intake.
    XmlIntake(UserInteraction& ui, xml::SchemaValidator& validator, IntakeSettings settings);

    // The file chosen in the window: read into memory (refused over the size cap, with a
    // message), and when another program wrote it, its root start tag rewritten there. False
    // when the file is not taken (a text that would not be stored as written is shown as an
    // invalid file); the refusal is told once, and the file stays refused until it changes.
    // Throws xml::XmlReadError for a file that cannot be read or is no regular file.
    bool carregaArquivo(const QString& caminho);
    // The file at `caminho` was taken (its load committed): its folder is where the next file
    // dialog starts, kept in AUDESP.INI and, where that cannot be saved, for this run of the
    // program. A file refused or whose load was cancelled leaves the folder as it was.
    void arquivoTomado(const QString& caminho);

    // Where the file dialog starts: the folder of the last file taken while it exists (in this run
    // of the program, else PASTA_ENTIDADES of section PATH of AUDESP.INI), else the client's XML
    // folder.
    QString pastaInicial() const;

    // The start of the prepared text, for the window's memo.
    QString textoMemo() const;

    // The schema folder: XSDOFICIAL of section PATH of AUDESP.INI, asked for and stored when it
    // is missing; empty without AUDESP.INI or when the user cancels.
    QString RETORNA_CAMINHO_AUDESP();

    // Cleans the file `caminho` in memory (reading it first when it is not the one chosen; false
    // without a word for the one refused at its choice, unchanged since) and validates it against the court's
    // schema of `tipo`; a root that is not one of `tipo` is refused first ("Arquivo XML não é referente ao
    // Arquivo Selecionado!!!"). True when it is valid; every refusal has told the user why.
    bool Valida_xml(const QString& caminho, TipoArquivo tipo);

    // The text the load walks: the file as read, prepared and cleaned.
    const QByteArray& texto() const { return m_texto; }
    // Where the places of that text stand in the file (every refusal tells the file's own place).
    const SourcePositions& posicoes() const { return m_posicoes; }
    // The schema file the last validation used or looked for.
    const QString& ARQUIVO() const { return m_arquivo; }

private:
    // The schema file of a document whose root is `root` in the schema folder `pasta`, asked of
    // the user when it is missing; empty when the user gives none.
    QString schemaFile(TipoArquivo tipo, const QString& root, const QString& pasta);

    UserInteraction& m_ui;
    xml::SchemaValidator& m_validator;
    IntakeSettings m_settings;
    // Whether `caminho` is the file refused at its choice, as it was then.
    bool recusadoSemMudanca(const QString& caminho) const;

    QString m_caminho;
    QByteArray m_texto;
    SourcePositions m_posicoes;
    QString m_arquivo;
    struct Recusado {
        QString caminho;
        QDateTime modificado;
        qint64 tamanho = -1;
    };
    std::optional<Recusado> m_recusado;
};

} // namespace audesp::incorporation
