/*
 * Turns an exception into the Portuguese message box the user sees. AppException first checks
 * whether the error ends the program; describeError then sorts it into a class with its text, and
 * translateError chooses the box: by class alone for conversions and lost connections, otherwise
 * from the first matching row of kRules, then, outside the dataset class, from kEngineCauses. Both
 * tables recognise errors by fragments of the message text, so new wording in the layers below or
 * another row order changes what the user reads. A box may also ask for the year connection to be
 * reopened once it has been shown.
 */
#include "core/app/ErrorTranslation.h"

#include "core/data/DataSetError.h"
#include "core/db/DbError.h"
#include "core/text/ConversionError.h"
#include "core/text/ErrorText.h"
#include "core/text/Utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <iterator>
#include <tuple>

namespace audesp {
namespace {

// The maker's site, where updated table definitions can be downloaded.
QString makerSite() {
    return QStringLiteral("www.quarvelo.com.br");
}

// The advice the structure boxes share, up to the way of updating the table definitions.
const QString kUpdateStructure =
    u"Atualize a estrutura dos arquivos!!!\r"
    u"Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
    u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"VELMOR\" "_qs;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "Dataset: Field 'NAME' ..." -> the dataset and the field name.
QString dataSetOf(const QString& m) {
    // Only the part before the first colon is taken, so "QrGeral: Field 'NOME' not found" gives
    // "QrGeral"; a message without a colon gives an empty name, and the box then shows no table.
    const qsizetype colon = m.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : m.left(colon);
}

QString quotedFieldOf(const QString& m) {
    // Takes the text between the first two apostrophes: in "QrGeral: Field 'NOME' not found" they
    // stand at 15 and 20, so mid(16, 4) gives NOME. With fewer than two apostrophes the result is
    // empty.
    const qsizetype open = m.indexOf(QLatin1Char('\''));
    const qsizetype close = open < 0 ? -1 : m.indexOf(QLatin1Char('\''), open + 1);
    return close < 0 ? QString() : m.mid(open + 1, close - open - 1);
}

// Everything behind the first occurrence of `marker`, up to the end of the message; empty when the
// marker is missing. The search is case-sensitive, so the marker must be spelled as the message
// has it.
QString after(const QString& m, QStringView marker) {
    const qsizetype at = m.indexOf(marker);
    return at < 0 ? QString() : m.mid(at + marker.size());
}

// The server names the missing table or column on the line after the one that says so.
QString lineAfter(const QString& m, QStringView upperMarker) {
    const QStringList lines = m.split(QLatin1Char('\n'));
    // The loop stops one line early because the name is read from line i + 1; a marker on the last
    // line therefore gives an empty name. Only the comparison uses capitals, so "Table unknown",
    // then "PPA_CADASTRO", returns the name as the engine wrote it.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (upperAscii(lines[i]).contains(upperMarker)) {
            QString name = lines[i + 1];
            // The split is at "\n" alone, so a message with "\r\n" line ends leaves a "\r" on the
            // name, which would break the quoted text in the box.
            if (name.endsWith(QLatin1Char('\r')))
                name.chop(1);
            return name;
        }
    return {};
}

// Builds the box from names already known. translateError(const ErrorDescription&) calls it
// directly with the names the exception carried, which spares it from reading them out of the
// text.
QString fieldNotFound(const MissingField& missing) {
    return u"O Campo "_qs + quoted(missing.field) + u" não foi encontrado na tabela "_qs + missing.dataSet +
           u"!! \r"_qs + kUpdateStructure + u"pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site "_qs +
           quoted(makerSite()) + u" - \"Downloads\"."_qs;
}

// The form kRules uses, chosen among the overloads by the type of Rule::compose; it recovers field
// and dataset from the message when only the text is at hand.
QString fieldNotFound(const QString& m) {
    return fieldNotFound(MissingField{quotedFieldOf(m), dataSetOf(m)});
}

QString fieldTypeChanged(const QString& m) {
    return u"O Tipo do Campo "_qs + quoted(quotedFieldOf(m)) +
           u" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\r"
           u"Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
           u"\"Correção da Estrutura\"!!!\r\r"
           u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site "_qs +
           quoted(makerSite()) + u" - \"Downloads\"."_qs;
}

// "Field 'NOME' must have a value" -> 'NOME', quotes kept; the dataset layer may put its name in
// front ("QrGeral: Field ...").
QString mustHaveAValue(const QString& m) {
    // `end` bounds the search for "Field " backwards, so the nearest one before the phrase counts.
    // In "QrGeral: Field 'NOME' must have a value" it stands at 9, start is 9 + 6 = 15 and end is
    // 21, which leaves 'NOME'. Without "Field " the text is taken from the beginning of the
    // message.
    const qsizetype end = m.indexOf(u" must have a value");
    const qsizetype field = m.lastIndexOf(u"Field ", end);
    const qsizetype start = field < 0 ? 0 : field + 6;
    return u"O Campo "_qs + m.mid(start, end - start) + u" deve ser preenchido!!"_qs;
}

QString valueRequired(const QString& m) {
    return u"O Campo "_qs + after(m, u"Field: ") + u" deve ser preenchido!!"_qs;
}

QString tableMissing(const QString& m) {
    return u"O Arquivo não existe. -> "_qs + after(m, u"File: ");
}

// Reached only by messages that say more than "Key violation", since the exact text has its own
// row earlier in kRules; the longer text is kept under the Portuguese sentence.
QString keyViolationWithText(const QString& m) {
    return u"Violação de chave primária! Código já existe! Verifique! \r"_qs + m;
}

QString valueOutOfRange(const QString& m) {
    // Field names that are shown to the user under a readable label; a field that is not listed
    // here appears under its own name.
    static const QHash<QString, QString> shownAs{
        {QStringLiteral("PercConsumo"), QStringLiteral("Percentual de Consumo")},
        {QStringLiteral("PercPerda"), QStringLiteral("Percentual da Perda")},
    };
    // The message is cut at three fixed phrases. "150 is not a valid value for field 'PercPerda'.
    // The allowed range is 0 to 100" gives the value 150, the label "Percentual da Perda", the
    // minimum 0 and the maximum 100. The rule that leads here has already found the wording of the
    // first phrase up to "field".
    constexpr QStringView kForField = u" is not a valid value for field '";
    constexpr QStringView kRange = u"'. The allowed range is ";
    constexpr QStringView kTo = u" to ";
    const qsizetype fieldAt = m.indexOf(kForField);
    const QString value = m.left(fieldAt).trimmed();
    const QString rest = m.mid(fieldAt + kForField.size());
    const qsizetype fieldEnd = rest.indexOf(kRange);
    QString field = rest.left(fieldEnd).trimmed();
    field = shownAs.value(field, field);
    const QString range = fieldEnd < 0 ? QString() : rest.mid(fieldEnd + kRange.size());
    const qsizetype to = range.indexOf(kTo);
    // Without " to " the whole range text becomes the minimum and the maximum stays empty; without
    // the range phrase both are empty.
    const QString minimum = (to < 0 ? range : range.left(to)).trimmed();
    const QString maximum = to < 0 ? QString() : range.mid(to + kTo.size()).trimmed();
    return u"O Valor Informado de: <"_qs + value + u"%> é Inválido!!  O Valor do Campo  <"_qs + field +
           u">  deve estar entre  <"_qs + minimum + u">  e  <"_qs + maximum + u"%>"_qs;
}

// Declared ahead because connectionLost needs it, while its table has to come after the functions
// its rows point to.
std::optional<QString> engineCause(const QString& m, const QString& upper);

// The engine's words after the warning, or, when the translation knows the cause (the server that
// does not answer, a refused login), the cause in Portuguese with the words after it.
QString connectionLost(const QString& m) {
    const QString warning = u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_qs;
    // The capitals are made again here because a compose function receives only the original
    // message. With a known cause the box reads warning, cause, then "DETALHE:" and the engine's
    // words.
    const std::optional<QString> cause = engineCause(m, upperAscii(m));
    return cause ? warning + QLatin1Char('\r') + *cause : warning + m;
}

QString tableUnknown(const QString& m) {
    return u"A Tabela "_qs + quoted(lineAfter(m, u"TABLE UNKNOWN")) +
           u" não foi encontrada no banco de dados !! \r"_qs + kUpdateStructure +
           u"pelo atualizador automático ou pela internet no site "_qs + quoted(makerSite()) +
           u" - \"Downloads\". "_qs;
}

QString columnUnknown(const QString& m) {
    return u"O Campo "_qs + quoted(lineAfter(m, u"COLUMN UNKNOWN")) +
           u" não foi encontrado na tabela !! \r"_qs + kUpdateStructure +
           u"através do módulo \"atualizador automático via internet\" ou pelo site "_qs +
           quoted(makerSite()) + u" - \"Downloads\"."_qs;
}

// Equals and Contains compare case-sensitively with the message as it came. The patterns of the
// other two tests must be written in capitals, since they are sought in the upper-cased text and
// would otherwise never match.
enum class Test {
    Equals,        // the message is the pattern
    Contains,      // the message contains the pattern
    UpperContains, // the upper-cased message contains the pattern
    FieldAnd,      // the message contains "Field" and, upper-cased, the pattern
};

// One row of kRules. When `compose` is set it makes the text and `text` is ignored, so a row needs
// one of the two. A row that names no title, icon or reconnect gets an information box titled
// "Atenção" that leaves the connection alone.
struct Rule {
    ErrorClass errorClass;
    Test test;
    const char16_t* pattern;
    const char16_t* text;                 // the message, when it takes nothing from M
    QString (*compose)(const QString& m); // otherwise the message built from M
    const char16_t* title = u"Atenção";
    MessageIcon icon = MessageIcon::Information;
    bool reconnect = false;
};

// Short names to keep the table readable. The conversion and lost-connection classes have no rows,
// because translateError answers them before it reads the table.
constexpr auto DS = ErrorClass::DataSet;
constexpr auto OT = ErrorClass::Other;
constexpr auto kStructure = u"ERRO DE ESTRUTURA";

// First match wins, within the error's class.
const Rule kRules[] = {
    {DS, Test::FieldAnd, u"NOT FOUND", nullptr, fieldNotFound, kStructure},
    {DS, Test::FieldAnd, u"IS NOT OF THE EXPECTED TYPE", nullptr, fieldTypeChanged, kStructure},
    {DS, Test::Equals, u"Key violation", u"Não foi possível inserir este Registro. Violação de Chave!!",
     nullptr, u"Atenção", MessageIcon::Warning},
    {DS, Test::Equals, u"Master has detail records. Cannot delete or modify.",
     u"Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
     u"Verifique e tente novamente...",
     nullptr},
    {DS, Test::Contains, u"a valid date", u"Data inválida, favor redigitá-la.", nullptr},
    {DS, Test::Contains, u"must have a value", nullptr, mustHaveAValue},
    {DS, Test::Contains, u"Record locked by another user",
     u"Acesso ao registro foi negado.\r\rO mesmo está em uso por outro usuário.\r\rVerifique, ou tente mais "
     u"tarde.",
     nullptr},
    {DS, Test::Equals, u"Record/Key deleted", u"Este registro foi excluído por outro usuário!!", nullptr},
    {DS, Test::Contains, u"Field value required", nullptr, valueRequired},
    {DS, Test::Equals, u"Cannot perform this operation on a closed dataset",
     u"Um Arquivo utilizado por esta janela não está Aberto!!", nullptr},
    {DS, Test::Contains, u"There is no default printer currently selected",
     u"ATENÇÃO! Não existe impressora instala ou definida como padrão.", nullptr},
    {DS, Test::Contains, u"Table does not exist", nullptr, tableMissing},
    {DS, Test::Contains, u"Dataset not in edit or insert mode",
     u"O Arquivo não está em modo edição ou inserção!!", nullptr},
    {DS, Test::Contains, u"Cannot focus a disable",
     u"Não é possível focar uma janela invisível ou inexistente!!", nullptr},
    {DS, Test::Contains, u"empty dataset", u"Operação inválida em uma tabela vazia!!", nullptr},
    {DS, Test::Contains, u"Circular datalinks are not", u"Ocorreu um Circular Datalink!!", nullptr},
    {DS, Test::Contains, u"is not a valid floating point", u"Número inválido favor redigitá-lo!", nullptr},
    {DS, Test::Contains, u"Key violation", nullptr, keyViolationWithText},
    {DS, Test::Contains, u"Invalid input value.",
     u"Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior",
     nullptr},
    {DS, Test::Contains, u"is not a valid value for field", nullptr, valueOutOfRange},
    {DS, Test::UpperContains, u"UNABLE TO COMPLETE", nullptr, connectionLost, u"Atenção",
     MessageIcon::Information, true},
    {OT, Test::UpperContains, u"TABLE UNKNOWN", nullptr, tableUnknown, kStructure},
    {OT, Test::UpperContains, u"COLUMN UNKNOWN", nullptr, columnUnknown, kStructure},
    {OT, Test::UpperContains, u"UNABLE TO COMPLETE", nullptr, connectionLost, u"Atenção",
     MessageIcon::Information, true},
};

// Failures of the engine a user can act on, whatever wrote: the cause, the engine's words after it.
// First match wins.
const char16_t* const kServerUnreachable =
    u"Não foi possível conectar ao servidor do banco de dados: confira se o servidor Firebird está em "
    u"execução, o nome e a porta do servidor (chave Servidor do Durv.ini) e a rede, e tente novamente.";
// Shared by the rows for a failed login handshake or wire encryption, where the user's step is the
// same: to have the server's configuration checked.
const char16_t* const kConnectionRefused =
    u"O servidor do banco de dados recusou a forma de conexão deste computador (autenticação ou "
    u"criptografia): peça ao administrador que confira a configuração do servidor Firebird (AuthServer e "
    u"WireCrypt) e tente novamente.";
// The database file an engine message names (after "database " or between the quotes after
// "file "), with what the system lets do with it, as seen from this computer.
QString fileAndPermissions(const QString& m) {
    // Group 1 holds a path in quotes after "for file", group 2 an unquoted one up to the end of
    // the line. The search ignores case and runs on the original message, because an upper-cased
    // path could name another file where case matters.
    static const QRegularExpression kFile(
        QStringLiteral("(?:for file \"([^\"\\n]+)\"|access to database ([^\\n]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kFile.match(m);
    if (!match.hasMatch())
        return QStringLiteral("o arquivo do banco de dados");
    const QString path = (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).trimmed();
    QString text = QStringLiteral("o arquivo ") + path;
    const QFileInfo file(path);
    // The path is the one the engine reported. With a server on another computer it need not exist
    // here, and then the box names the path alone, without permissions.
    if (!file.exists())
        return text;
    const QFileDevice::Permissions p = file.permissions();
    const auto bit = [&p](QFileDevice::Permission flag, char letter) {
        return p.testFlag(flag) ? QLatin1Char(letter) : QLatin1Char('-');
    };
    QString mode;
    // Builds the nine characters of a Unix mode, in the order owner, group, others: a file its
    // owner may read and write and its group may read gives "rw-r-----".
    for (const auto& [r, w, x] :
         {std::tuple{QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner},
          std::tuple{QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup},
          std::tuple{QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther}})
        mode += QString(bit(r, 'r')) + bit(w, 'w') + bit(x, 'x');
    return text + QStringLiteral(" (permissões no sistema ") + mode + QStringLiteral(", dono ") +
           file.owner() + QStringLiteral(", grupo ") + file.group() + QLatin1Char(')');
}

// Differs from fileNotReadable only in the verb, "gravar" against "abrir"; the advice is the same,
// so a change to one should be made to the other.
QString fileNotWritable(const QString& m) {
    return QStringLiteral("O sistema não deixa gravar ") + fileAndPermissions(m) +
           QStringLiteral(": peça ao administrador do computador que dê ao usuário que roda o programa "
                          "(ou, com um servidor, ao usuário do serviço Firebird) permissão de ler e gravar "
                          "esse arquivo, e tente novamente.");
}

QString fileNotReadable(const QString& m) {
    return QStringLiteral("O sistema não deixa abrir ") + fileAndPermissions(m) +
           QStringLiteral(": peça ao administrador do computador que dê ao usuário que roda o programa "
                          "(ou, com um servidor, ao usuário do serviço Firebird) permissão de ler e gravar "
                          "esse arquivo, e tente novamente.");
}

// One row of kEngineCauses. `cause` may be null only when `compose` is set, since engineCause uses
// the fixed text whenever there is no function.
struct EngineCause {
    const char16_t* pattern; // in the upper-cased message
    const char16_t* cause;
    QString (*compose)(const QString& m) = nullptr; // the cause made from the message instead
};
// The order matters where one message holds several patterns. Firebird reports an update conflict
// together with "deadlock", so the conflict stands before DEADLOCK. "NO PERMISSION FOR READ-WRITE
// ACCESS TO DATABASE" contains "NO PERMISSION FOR" and must come before it, or a file problem
// would be explained as a missing database right. PERMISSION DENIED stands before the general
// failure to open a file, and the network request comes last because more precise lines can follow
// it.
const EngineCause kEngineCauses[] = {
    // Firebird's words for a page it could not write: the disk under the database is full, or the
    // file may not grow.
    {u"I/O ERROR DURING \"WRITE",
     u"Não foi possível gravar no banco de dados: o disco está cheio ou o arquivo do banco não pode ser "
     u"gravado."},
    // A document's run reads one moment of the database: a row it writes that another workstation
    // changed after that moment cannot be written over, nor one it is still changing once the run's
    // bounded wait for it is over (the engine words both alike).
    {u"UPDATE CONFLICTS WITH CONCURRENT UPDATE",
     u"Outra estação alterou estes dados depois que a geração começou: a geração não pôde gravá-los e "
     u"nada foi marcado como enviado. Gere os arquivos novamente."},
    // A row or table another workstation holds beyond the bounded wait, or two workstations each
    // waiting for the other.
    {u"LOCK TIME-OUT ON WAIT TRANSACTION",
     u"Outra estação está alterando estes dados e não os liberou a tempo: nada foi gravado nem marcado "
     u"como enviado. Aguarde o fim desse trabalho e gere os arquivos novamente."},
    {u"DEADLOCK",
     u"Outra estação está alterando estes dados e não os liberou a tempo: nada foi gravado nem marcado "
     u"como enviado. Aguarde o fim desse trabalho e gere os arquivos novamente."},
    // An attachment the server refused: the login, the server that does not answer, the database
    // file it cannot open, the way this workstation connects. The engine's words go after the cause.
    {u"YOUR USER NAME AND PASSWORD ARE NOT DEFINED",
     u"O servidor do banco de dados recusou o usuário e a senha: confira o usuário e a senha da seção "
     u"FIREBIRD do AUDESP.INI com o administrador do banco de dados e tente novamente."},
    {u"FAILED TO ESTABLISH A CONNECTION", kServerUnreachable},
    {u"FAILED TO LOCATE HOST MACHINE", kServerUnreachable},
    // The system's refusal of the file itself, not the database user's: the file and its
    // permissions are named.
    {u"NO PERMISSION FOR READ-WRITE ACCESS TO DATABASE", nullptr, fileNotWritable},
    {u"PERMISSION DENIED", nullptr, fileNotReadable},
    {u"I/O ERROR DURING \"OPEN",
     u"O servidor não conseguiu abrir o arquivo do banco de dados: confira o caminho das bases "
     u"(chave Caminho_Base_Dados do Durv.ini) e se o arquivo existe e pode ser lido pelo servidor."},
    {u"NO PERMISSION FOR",
     u"O usuário do banco de dados não tem permissão para esta operação: peça ao administrador do banco "
     u"de dados as permissões do usuário da seção FIREBIRD do AUDESP.INI."},
    {u"INSTALL INCOMPLETE", kConnectionRefused},
    {u"MISSING SECURITY CONTEXT", kConnectionRefused},
    {u"CONNECTION REJECTED BY REMOTE INTERFACE", kConnectionRefused},
    {u"INCOMPATIBLE WIRE ENCRYPTION", kConnectionRefused},
    {u"UNAVAILABLE DATABASE",
     u"O banco de dados não está disponível: o servidor Firebird não está em execução ou a instalação do "
     u"Firebird deste computador está incompleta. Peça ao administrador que a confira e tente novamente."},
    // The server or the network went away during the work.
    {u"ERROR WRITING DATA TO THE CONNECTION",
     u"A conexão com o banco de dados foi perdida: o trabalho não foi concluído. Verifique a rede e o "
     u"servidor do banco de dados e tente novamente."},
    {u"ERROR READING DATA FROM THE CONNECTION",
     u"A conexão com o banco de dados foi perdida: o trabalho não foi concluído. Verifique a rede e o "
     u"servidor do banco de dados e tente novamente."},
    // Any other failure to reach the server: the lines after it say which.
    {u"UNABLE TO COMPLETE NETWORK REQUEST",
     u"Não foi possível falar com o servidor do banco de dados: o trabalho não foi concluído. Verifique "
     u"a rede e o servidor do banco de dados e tente novamente."},
};

// `upper` must be the upper-cased form of the same `m`: patterns are sought in `upper`, while
// paths and the detail come from `m`. The original message is appended in full, so support can
// still read the engine's own words. No match gives nullopt, and the caller decides what to show.
std::optional<QString> engineCause(const QString& m, const QString& upper) {
    for (const EngineCause& known : kEngineCauses)
        if (upper.contains(QStringView(known.pattern)))
            return (known.compose ? known.compose(m) : QString::fromUtf16(known.cause)) + u"\rDETALHE:"_qs +
                   m;
    return std::nullopt;
}

bool matches(const Rule& rule, const QString& m, const QString& upper) {
    const QStringView pattern(rule.pattern);
    switch (rule.test) {
    case Test::Equals:
        return m == pattern;
    case Test::Contains:
        return m.contains(pattern);
    case Test::UpperContains:
        return upper.contains(pattern);
    // "Field" is asked for in its exact case so that other messages with the same ending stay out:
    // "QrGeral: Field 'NOME' not found" matches NOT FOUND, while "File not found" does not.
    case Test::FieldAnd:
        return m.contains(u"Field") && upper.contains(pattern);
    }
    // No value of Test gets here; the line gives the function a result on every path.
    return false;
}

} // namespace

// Rethrows the error to sort it by type, so the pointer must hold an exception. Handlers are tried
// from the top: the specific types have to stay before std::exception, which would take any error
// derived from it and lose its class.
ErrorDescription describeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FieldNotFound& e) {
        // The names are kept beside the text, so the box can be built without parsing the message.
        return {.errorClass = ErrorClass::DataSet,
                .message = errorText(e),
                .missingField = MissingField{e.field(), e.dataSet()}};
    } catch (const DataSetError& e) {
        return {.errorClass = ErrorClass::DataSet, .message = errorText(e)};
    } catch (const ConversionError& e) {
        return {.errorClass = ErrorClass::Conversion, .message = errorText(e)};
    } catch (const DbError& e) {
        // Only a lost connection gets a class of its own here; other database errors become Other,
        // whose rows and engine causes translateError then searches by text.
        return {.errorClass = e.connectionLost() ? ErrorClass::ConnectionLost : ErrorClass::Other,
                .message = errorText(e)};
    } catch (const std::exception& e) {
        return {.errorClass = ErrorClass::Other, .message = errorText(e)};
    } catch (...) {
        return {};
    }
}

std::optional<ErrorBox> translateError(ErrorClass errorClass, const QString& message) {
    if (errorClass == ErrorClass::Conversion)
        return ErrorBox{
            .text = u"Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                    u"permitida! O seguinte Erro Ocorreu:"_qs +
                    message};
    // This box asks for a reconnect whatever the text says, because the class already tells that
    // the connection is gone.
    if (errorClass == ErrorClass::ConnectionLost)
        return ErrorBox{.text = connectionLost(message), .reconnect = true};
    // Made once for the whole table, as several rows test against the capitals.
    const QString upper = upperAscii(message);
    for (const Rule& rule : kRules) {
        if (rule.errorClass != errorClass || !matches(rule, message, upper))
            continue;
        return ErrorBox{QString::fromUtf16(rule.title), rule.icon,
                        rule.compose ? rule.compose(message) : QString::fromUtf16(rule.text), rule.reconnect};
    }
    // A dataset message without a rule is shown as it stands, and an empty one gives no box at
    // all. Neither goes on to the engine causes below, which serve the remaining errors.
    if (errorClass == ErrorClass::DataSet) {
        if (message.isEmpty())
            return std::nullopt;
        return ErrorBox{.text = message};
    }
    // Comes after kRules, so an Other error with "UNABLE TO COMPLETE" has already received the
    // connection warning and its reconnect. What is found here is shown with the error icon and
    // leaves the connection as it is.
    if (std::optional<QString> cause = engineCause(message, upper))
        return ErrorBox{.icon = MessageIcon::Error, .text = *std::move(cause)};
    return ErrorBox{.text = u"O seguinte erro ocorreu...\rErro:"_qs + message};
}

// Gives the known cause with the engine's words after it, or the message unchanged when no pattern
// fits, so the caller can put it into a text of its own.
QString engineRefusal(const QString& message) {
    return engineCause(message, upperAscii(message)).value_or(message);
}

std::optional<ErrorBox> translateError(const ErrorDescription& error) {
    if (error.missingField)
        return ErrorBox{QString::fromUtf16(kStructure), MessageIcon::Information,
                        fieldNotFound(*error.missingField)};
    return translateError(error.errorClass, error.message);
}

// Tells by rethrowing whether the error is a TerminationRequested, and starts the end of the
// program if so. `m_terminate` must not throw: the function is noexcept and the handler after it
// does not cover this one.
bool TfrmAppException::endsTheProgram(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const TerminationRequested&) {
        if (m_terminate)
            m_terminate();
        else
            QCoreApplication::exit(1);
        return true;
    } catch (...) {
        return false;
    }
}

// Shows the box for an error and, when the box asks for it and a connection was given, drops the
// transactions and reconnects. Nothing may leave this function, since it is itself the last
// handler of errors; a failure while showing or reconnecting is dealt with in the outer catch.
void TfrmAppException::AppException(std::exception_ptr error) noexcept {
    try {
        // Checked before any translation, so a request to end the program is not shown as an
        // ordinary error.
        if (endsTheProgram(error))
            return;
        const std::optional<ErrorBox> box = translateError(describeError(error));
        if (!box)
            return;
        m_ui.showMessage(box->icon, box->title, box->text);
        if (box->reconnect && m_connection) {
            // The transactions belong to the lost attachment, so they are given up before a new
            // one is opened.
            m_connection->dropTransactions();
            m_connection->reconnect();
        }
    } catch (...) {
        // Reopening the connection may find the year database gone.
        if (endsTheProgram(std::current_exception()))
            return;
        // The current exception is now the one thrown while showing the box or reconnecting, not
        // `error`. It gets a plain error text and no second attempt to reconnect, so a server that
        // stays away cannot cause a loop.
        try {
            const ErrorDescription failure = describeError(std::current_exception());
            m_ui.error(u"O seguinte erro ocorreu...\rErro:"_qs + engineRefusal(failure.message));
        } catch (...) {
            // Nothing is left to tell the user with.
        }
    }
}

// Copies from `position` up to and including the next quotation mark, behind a leading line break.
// Position 3 in abcde"f gives the break and then de". A negative position counts as 0, one past
// the end gives only the break, and without a quotation mark the rest of the text is taken.
QString TEXTO_ATE_ASPAS(qsizetype position, const QString& text) {
    QString out(QLatin1Char('\n'));
    for (qsizetype i = position < 0 ? 0 : position; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == QLatin1Char('"'))
            break;
    }
    return out;
}

} // namespace audesp
