-- The paths the demo shows beside its main ones, applied over the rows above.

-- The city hall keeps its bank accounts' court-side numbers (CONTATCE 'S'): the registers send the
-- branch, account and check digits of DESCON's court columns. A branch has one form everywhere, the
-- court's five digits: in DESCON, in the journal's current-account rows and in the detail already
-- sent.
UPDATE CADCLI SET CONTATCE = 'S';
INSERT INTO AGENCIA (AGENCIA, NOMEAGENCIA, DVAGENCIA) VALUES ('06543', 'AGÊNCIA VILA ESPERANÇA', '2');
INSERT INTO AGENCIA (AGENCIA, NOMEAGENCIA, DVAGENCIA) VALUES ('00456', 'AGÊNCIA PRAÇA DA MATRIZ', '0');
UPDATE DESCON SET AGENCIA = '06543', AGENCIA_XML = '06543', DVAGENCIA_XML = '2', CONTA_XML = '12345',
    DV_CONTA_XML = '6' WHERE CODIGO = 1;
UPDATE DESCON SET AGENCIA = '00456', AGENCIA_XML = '00456', DVAGENCIA_XML = '0', CONTA_XML = '5555',
    DV_CONTA_XML = '0' WHERE CODIGO = 2;
UPDATE CONDIA_TCE SET AGENCIA = '06543' WHERE AGENCIA = '6543';
UPDATE CONDIA_TCE SET AGENCIA = '00456' WHERE AGENCIA = '0456';
UPDATE ADP_CCR_BANCARIO SET CODIGOAGENCIA = '06543' WHERE CODIGOAGENCIA = '6543' AND ENTIDADE_DURV = 1;

-- The city hall's own registers marked for re-sending with April ("Reenvio de Cadastros",
-- "Relaciona Cadastros"): the April run of its registers offers the re-send document, which
-- carries a supplier, a bank account, the school reform's contract and the state's agreement, each
-- as changed.
UPDATE DESFOR SET REENVIO = '4', TIPOREENVIO = 'ALTERACAO' WHERE CODIF = 1;
UPDATE DESCON SET REENVIO = '4', TIPOREENVIO = 'ALTERACAO' WHERE CODIGO = 1;
UPDATE CONTRATOS SET REENVIO = '4', TIPOREENVIO = 'ALTERACAO' WHERE CODIGO = '0002/16';
UPDATE CADCONV SET REENVIO = '4', TIPOREENVIO = 'ALTERACAO' WHERE CONVENIO = 3;

-- The city hall loads its entities' documents as XML (CARREGA_XML 'S'): a supplier of a generic
-- kind of document (CODTIP 04 to 09) then goes out as a generic inscription, such as the social
-- security institute, new in the register and marked for April's re-send.
UPDATE CADCLI SET CARREGA_XML = 'S';
INSERT INTO DESFOR (CODIF, NOME, NOM_FANT, CEPCI, CODTIP, REENVIO, TIPOREENVIO)
    VALUES (8, 'INSTITUTO NACIONAL DO SEGURO SOCIAL', 'INSS', 'BRASÍLIA', '05', '4', 'INCLUSAO');

-- The reconciliations of January and February went out with those months: the previous-month rule
-- of "Conciliação Bancária" takes the bank accounts into March, refuses them for April until March
-- is sent, and a run of a sent month writes its complement.
INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES ('12345-6', '01', 'E');
INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES ('12345-6', '02', 'E');
INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES ('5555-0', '01', 'E');
INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES ('5555-0', '02', 'E');
-- What those runs left: each account's staged balances (the journal's), the months' records and the
-- accounts' lock at the end of February.
INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, BANCO, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DV_AGENCIA_XML,
    SALDO_BANCO, SALDO_CONTABIL) VALUES ('12345-6', '2016', '01', '001', '12345', '6', '06543', '2', 346000.00, 346000.00);
INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, BANCO, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DV_AGENCIA_XML,
    SALDO_BANCO, SALDO_CONTABIL) VALUES ('5555-0', '2016', '01', '104', '5555', '0', '00456', '0', 0.00, 0.00);
INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, BANCO, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DV_AGENCIA_XML,
    SALDO_BANCO, SALDO_CONTABIL) VALUES ('12345-6', '2016', '02', '001', '12345', '6', '06543', '2', 448500.00, 448500.00);
INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, BANCO, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, DV_AGENCIA_XML,
    SALDO_BANCO, SALDO_CONTABIL) VALUES ('5555-0', '2016', '02', '104', '5555', '0', '00456', '0', 0.00, 0.00);
INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO, DATA_REGISTRO) VALUES ('1', '01', '2016', 'CONCILIA', '2016-02-05 10:12:00');
INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO, DATA_REGISTRO) VALUES ('1', '02', '2016', 'CONCILIA', '2016-03-04 09:40:00');
UPDATE DESCON SET TRAVA_CONCILIA = '2016-02-29' WHERE CODIGO IN (1, 2);

-- A May entry the accounts module left on an account code the chart lacks, with nothing posted
-- (debit and credit zero): the documents that read May's journal name it as a warning ("AVISO: ")
-- and still record the month.
INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, DISCRI, SEQUENCIA, EVENTO, GRUPO)
VALUES (1901, 1, 1, 4, 5, '2016-05-16', '999999999', 0.00, 0.00, 'LANÇAMENTO ZERADO DE CONTA EXCLUÍDA', 1901, '630', '8');
