/*
 * Turns an operating system error number into a message for the user, first from a fixed table of
 * Portuguese texts and, for a number the table lacks, from the C library. To put another cause
 * into Portuguese, a new table row is enough.
 */
#include "core/text/SystemError.h"

#include <cerrno>
#include <cstring>

namespace audesp {

namespace {

struct Cause {
    int errnum;
    const char16_t* text;
};

// In Portuguese as the rest of the program speaks, also on a machine set up in another language.
constexpr Cause kCauses[] = {
    {ENOSPC, u"Não há espaço no dispositivo"},
    {EDQUOT, u"Cota de disco excedida"},
    {EFBIG, u"Arquivo muito grande"},
    {EACCES, u"Permissão negada"},
    {EPERM, u"Operação não permitida"},
    {EROFS, u"Sistema de arquivos somente para leitura"},
    {ENOENT, u"Arquivo ou diretório inexistente"},
    {ENOTDIR, u"Não é um diretório"},
    {EISDIR, u"É um diretório"},
    {ENAMETOOLONG, u"Nome de arquivo muito longo"},
    {EIO, u"Erro de entrada/saída"},
    {EBUSY, u"Dispositivo ou recurso está ocupado"},
    {EMFILE, u"Arquivos abertos demais"},
    {ENFILE, u"Arquivos abertos demais no sistema"},
    {ELOOP, u"Vínculos simbólicos demais (uma cadeia de vínculos que não termina)"},
    {EXDEV, u"O vínculo aponta para outro sistema de arquivos"},
    {ENOTSUP, u"Operação não suportada pelo sistema de arquivos"},
    {ETXTBSY, u"Arquivo em uso"},
};

} // namespace

QString systemErrorText(int errnum) {
    for (const Cause& cause : kCauses)
        if (cause.errnum == errnum)
            return QString::fromUtf16(cause.text);
    // The library's text is copied into a QString at once, since strerror() may reuse its buffer.
    // arg() works on the " (%1)" literal alone, so a '%' in the system's text is left as it is.
    return QString::fromLocal8Bit(std::strerror(errnum)) + QStringLiteral(" (%1)").arg(errnum);
}

} // namespace audesp
