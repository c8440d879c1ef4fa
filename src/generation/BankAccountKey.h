#pragma once

#include <QString>

#include <array>

namespace audesp::generation {

// A bank branch as the court receives it: its digits and its check digit, read from what the
// register holds. One reading for every document, check and duplicate test, so that a branch typed
// with its digit ("6543-2") is the branch 6543 with the digit 2 everywhere, never "6543-".
struct CourtBranch {
    QString agencia;   // the branch's digits as typed (no blanks, no digit)
    QString dvAgencia; // its check digit; empty when the register gives none
    QString problem;   // why the branch cannot go out as typed, naming the field; empty: none
};

// The branch from `branch` (the register's column named `field`, "AGENCIA_XML" or "AGENCIA") and
// `digit` (the check-digit column): a part after a hyphen is the branch's check digit, and must
// agree with a check digit given apart. A court-side branch of other characters than digits is a
// problem; the suite's own branch column (`ownColumn`) has always been read for its digits alone.
CourtBranch courtBranch(const QString& branch, const QString& digit, const QString& field,
                        const QString& digitField, bool ownColumn = false);

// How the court and the reconciliation know a bank account: bank, branch, account and the
// account's check digit, blanks trimmed, upper case, numbers without their leading zeros ("0456"
// and "00456" are one branch, "077777" and "77777" one account). The branch's check digit does
// not count: the journal's rows often leave it out or derive it otherwise.
using BankKey = std::array<QString, 4>;
BankKey bankKey(const QString& banco, const QString& agencia, const QString& conta, const QString& dvConta);

// Whether two keys name one account: bank, branch and number alike, and the check digits too
// unless either leaves it out (the number alone names the account then). Accounts that differ
// only in the check digits both carry stay apart.
bool sameBankAccount(const BankKey& a, const BankKey& b);

} // namespace audesp::generation
