-- The city hall's contracts and agreements as the accounting registers document sends them.
-- The office supplies of February are bought under contract 0001/16 (by auction) and the school
-- reform of March under contract 0002/16 (by competition) with the construction firm; the reform is
-- paid with the state's agreement 3, signed in March and amended the same month. Every contract and
-- agreement carries what the court needs, so their months go out clean; the amendments of June
-- (0002/16), July (agreement 1) and August (0001/16) go out in their months.
UPDATE CONTRATOS SET EMPRESA = 1, CODIF = 1, ANO = '2016', TIPOCO = '1', VIGENF = '2016-12-31',
    MODALI = 'Pregão presencial', PROCLIC = '03/2016', FUNDLEGAL = 'LEI 10.520/2002'
    WHERE CODIGO = '0001/16';
UPDATE CONTRATOS SET EMPRESA = 1, CODIF = 4, ANO = '2016', TIPOCO = '1', VIGENF = '2016-12-31',
    MODALI = 'Concorrência', PROCLIC = '08/2016', FUNDLEGAL = 'LEI 8.666/1993'
    WHERE CODIGO = '0002/16';
UPDATE DESPES SET CONTRATO = '0001/16' WHERE PKEMP = 1;
UPDATE DESPES SET CONTRATO = '0002/16', CONVENIO = 3 WHERE PKEMP = 2;

UPDATE CADCONV SET ANO = '2016' WHERE CONVENIO IN (1, 2);
UPDATE CADCONVADITAMENTO SET TERMO = '1' WHERE CONVENIO = 1;

-- The parties of the state's agreement: the state grants, the city hall receives.
INSERT INTO DESFOR (CODIF, NOME, NOM_FANT, CEPCI, INSMF, CODTIP, ENDER, NUMERO, BAIRRO, UF, CEP)
    VALUES (6, 'SECRETARIA DA EDUCACAO DO ESTADO DE SAO PAULO', 'SEE-SP', 'SAO PAULO', '46.384.111/0001-40', '01',
            'PRACA DA REPUBLICA', '53', 'CENTRO', 'SP', '01045-903');
INSERT INTO DESFOR (CODIF, NOME, NOM_FANT, CEPCI, INSMF, CODTIP, ENDER, NUMERO, BAIRRO, UF, CEP)
    VALUES (7, 'PREFEITURA MUNICIPAL DE ADAMANTINA', 'PREFEITURA', 'ADAMANTINA', '46.123.456/0001-90', '01',
            'RUA OSVALDO CRUZ', '100', 'CENTRO', 'SP', '17800-000');
INSERT INTO CADCONV (CONVENIO, EMPRESA, NUMCONV, ANO, NOME, VALOR, CODIF, CODIF_CONC, FONGRUPO, VINGRUPO,
    VINCODIGO, TIPO, ESPECIF, DATA, DTVENC, LEGISLACAOTIPO, LEGISLACAONUM, PROCESSO)
    VALUES (3, 1, '05/2016', '2016', 'CONVENIO ESTADUAL - REFORMA DE ESCOLAS', 85000.00, 7, 6, '02', '220',
            '000', '5', 'REFORMA E AMPLIACAO DA ESCOLA MUNICIPAL', '2016-03-01', '2016-12-31', '1', '12/2016',
            '31/2016');
INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN, TERMO, DESCRICAO, VALOR, REENVIO)
    VALUES (3, '2016-03-28', '1', 'ACRESCIMO PARA A COBERTURA DA QUADRA', 8500.00, 'N');
