-- TCE_PCASP.FDB: the court's chart of accounts and events, shared by every exercise.

/* Version of the event tables: the module needs NROVERSAO 230 or later. */
CREATE TABLE VERSAO (
    NROVERSAO INTEGER NOT NULL
);

/* Accounts of the former chart and their accounts in the current one, per state and year.
   INVERTE_ORIGEM 'S': the current account takes the balance with the opposite nature. */
CREATE TABLE CORRELACAO (
    UF CHAR(2) NOT NULL,
    ANO VARCHAR(4) NOT NULL,
    CONTAANTERIOR VARCHAR(18) NOT NULL,
    CONTAATUAL VARCHAR(18),
    INVERTE_ORIGEM CHAR(1),
    CONSTRAINT PK_CORRELACAO PRIMARY KEY (UF, ANO, CONTAANTERIOR)
);

/* ---- Current-account detail: the court's revenue codes and expense classes per state and
   year; TIPO 'A' marks an analytic code, which takes entries, 'S' a synthetic one, which only
   sums the codes below it ---- */
CREATE TABLE TABRECEITA (
    UF CHAR(2) NOT NULL,
    ANO VARCHAR(4) NOT NULL,
    CODRE VARCHAR(20) NOT NULL,
    TIPO CHAR(1),
    UTILIZA CHAR(1),
    CONSTRAINT PK_TABRECEITA PRIMARY KEY (UF, ANO, CODRE)
);
CREATE TABLE TABCATEC (
    UF CHAR(2) NOT NULL,
    ANO VARCHAR(4) NOT NULL,
    CATEC VARCHAR(20) NOT NULL,
    TIPO CHAR(1),
    CONSTRAINT PK_TABCATEC PRIMARY KEY (UF, ANO, CATEC)
);
