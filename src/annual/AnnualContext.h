#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace audesp::annual {

// "Tipo de Pacote a ser gerado": nothing chosen, one entity ("ISOLADO") or all ("CONJUNTO").
enum class Pacote { None = -1, Isolado = 0, Conjunto = 1 };

// The documents of the check list, by their position there. Only the balance sheets are written
// here; the court takes the other three on its web site.
enum class Item { Balancos = 0, Concessoes = 1, Precatorios = 2, Atividades = 3 };
inline constexpr int kItemCount = 4;

// What the user chose in the annual window; read once when a run starts.
struct AnnualChoices {
    Pacote pacote = Pacote::None;
    QString entidade; // ENTIDADE: company code of the "ISOLADO" entity
    std::array<bool, kItemCount> items{};

    bool ticked(Item item) const { return items[static_cast<std::size_t>(item)]; }
};

// Everything the balance-sheets generator reads about the run, set once by the run's checks.
struct AnnualContext {
    Pacote pacote = Pacote::None;
    QString ENTIDADE;                // company code for "ISOLADO"; empty for "CONJUNTO"
    int TCE = 0;                     // the chosen entity's court code, 0 when none
    QString ANO;                     // the exercise year, CADCLI.MEXER
    QString SIAFI;                   // the four-character municipality code
    QString CODAUDESP;               // the chosen entity's court code text, with grouping only
    bool GERA_CODIGO_AUDESP = false; // entities that share a court code are reported together
    QString DIRETORIO_XML;           // the output folder as AUDESP.INI keeps it
    int anoLayout = 2014;            // ANO_LAYOUT: the schema name takes the year after it
    QDate creationDate;              // gen:DataCriacaoXML

    int year() const { return ANO.toInt(); }
    // "ISOLADO" or "CONJUNTO".
    QString pacoteText() const {
        return pacote == Pacote::Conjunto ? QStringLiteral("CONJUNTO") : QStringLiteral("ISOLADO");
    }
};

} // namespace audesp::annual
