#pragma once

#include "incorporation/RecordLoader.h"
#include "incorporation/SourcePositions.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace audesp {
class FbStatement;
class UnitOfWork;
class UserInteraction;
class WaitIndicator;
} // namespace audesp

// PERCORRE_XML: the walk of another entity's document. It makes sure the document is of the file
// type, exercise, month and entity chosen, deletes what was loaded before for them (APAGA_TABELA)
// and stages every record through its loader, all in the run's unit of work.
namespace audesp::incorporation {

// The choices the document is checked against.
struct WalkChoices {
    TipoArquivo tipo = TipoArquivo::CadastrosContabeis;
    int mes = 0;            // 1 to 14
    QString entidade;       // the company code chosen
    int entidadeAudesp = 0; // its court code (ENTIDADE_AUDESP_PADRAO)
    int anoEsperado = 0;    // CADCLI.MEXER, minus 1 in the previous-exercise mode
    bool exercicioAnterior = false;
    QString est;      // CADCLI.EST
    QString anoAtual; // CADCLI.MEXER
    Correlacao correlacao = {};
    // What the preparation moved in the text walked (none: the text is the file as read): every
    // line a refusal names is the file's.
    const SourcePositions* posicoes = nullptr;
};

struct WalkOutcome {
    // A check failed: the document is not the one chosen; `failure` says why. Nothing may stay.
    bool stopped = false;
    QString failure;
    int errors = 0; // rows refused (ERROR)
    // The first kRefusalsShown of them, in the file's order: document line, element and reason, so
    // that a file with several bad lines is mended in one attempt.
    QStringList refusals;
    static constexpr int kRefusalsShown = 100;
    QString exerc;   // the document's exercise
    int written = 0; // rows staged
};

// Where a walk's work goes: the run's unit of work, or a recording where there is no database.
class WalkTarget {
public:
    virtual ~WalkTarget() = default;
    // The lowest company code among the entities of court code `codigo`; nullopt when none has it.
    virtual std::optional<int> empresaDoCodigo(int codigo) = 0;
    // APAGA_TABELA.
    virtual void apagaTabela(const DeletionScope& scope) = 0;
    // Writes one staged row; the database's reason when it refuses the row.
    virtual std::optional<QString> insert(const RecordKind& kind, const StagedRow& row) = 0;
    // How many characters text column `column` of the kind's table holds; nothing when it is no
    // text column or the target cannot tell.
    virtual std::optional<int> width(const RecordKind& kind, const QString& column) {
        (void)kind;
        (void)column;
        return std::nullopt;
    }
    // Whether the chart of accounts (CONPLA_TCE) holds `conta` as the engine compares codes; a
    // target without a chart takes every account.
    virtual bool contaNoPlano(const QString& conta) {
        (void)conta;
        return true;
    }
};

// The walk's work in the run's unit of work: one prepared INSERT per table and column list.
class DatabaseTarget : public WalkTarget {
public:
    explicit DatabaseTarget(UnitOfWork& unit);
    ~DatabaseTarget() override;
    DatabaseTarget(const DatabaseTarget&) = delete;
    DatabaseTarget& operator=(const DatabaseTarget&) = delete;

    std::optional<int> empresaDoCodigo(int codigo) override;
    void apagaTabela(const DeletionScope& scope) override;
    std::optional<QString> insert(const RecordKind& kind, const StagedRow& row) override;
    std::optional<int> width(const RecordKind& kind, const QString& column) override;
    bool contaNoPlano(const QString& conta) override;

private:
    // The prepared INSERT of `table` for `columns`, their values bound; `returning` the new CODIGO.
    FbStatement& inserter(Sql::Literal table, const std::vector<std::pair<QString, FbValue>>& columns,
                          bool returning);

    UnitOfWork& m_unit;
    std::map<QString, std::unique_ptr<FbStatement>> m_inserts;   // by table and columns
    std::map<std::string_view, std::map<QString, int>> m_widths; // by table, then column
    std::optional<QSet<QString>> m_plano;                        // the chart's accounts, read once
};

class DocumentWalk {
public:
    // `target`, `ui` and `loaders` outlive the walk; `wait` may be null.
    DocumentWalk(WalkTarget& target, UserInteraction& ui, const RecordLoaders& loaders, WalkChoices choices,
                 WaitIndicator* wait = nullptr);
    ~DocumentWalk();
    DocumentWalk(const DocumentWalk&) = delete;
    DocumentWalk& operator=(const DocumentWalk&) = delete;

    // Walks `text` (prepared and validated). Throws what a loader or the target throws, and
    // xml::XmlRefused for a text the parser refuses; the caller's unit then rolls back.
    WalkOutcome PERCORRE_XML(const QByteArray& text);

private:
    struct Header;
    std::optional<QString> checkHeader(const Header& header);
    void stage(const RecordKind& kind, const xml::BoundElement& record);
    // Stops the walk at a record of another entity in a single entity's document.
    void stopAtForeignRecord(const xml::BoundElement& record, qint32 entidade);
    // Where a document says it is another entity's: the header's entity, or that entity's record.
    struct ForeignPlace {
        int line = 0;
        QString name;
        qint32 entidade = 0;
    };
    // The refusal of a document of another entity, with the first place that says so.
    static QString foreignEntity(const ForeignPlace& place);
    // Whether some entity has court code `codigo`.
    bool entidadeConhecida(qint32 codigo);
    // A problem of the text walked, as the user finds it in the file.
    xml::XmlProblem placed(const QByteArray& text, xml::XmlProblem problem) const;
    void status(const char* text, bool force = false);

    WalkTarget& m_target;
    UserInteraction& m_ui;
    const RecordLoaders& m_loaders;
    WalkChoices m_choices;
    WaitIndicator* m_wait;
    const FileType& m_type;
    RecordContext m_context;
    WalkOutcome m_outcome;
    // The trial-balance accounts met, by entity.
    std::set<std::pair<int, QString>> m_accounts;
    // A joint trial balance's first line of another entity, named when none is the chosen entity's.
    std::optional<ForeignPlace> m_firstForeign;
    // The current-account items met, by a digest of their kind and every value but their figures:
    // the line of the first.
    QHash<QByteArray, int> m_items;
    std::map<qint32, bool> m_entidades; // court codes asked of the target
    QElapsedTimer m_refreshed;
    QString m_status;
};

} // namespace audesp::incorporation
