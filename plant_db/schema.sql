-- Embedded plant database: the tables of the plant's Oracle schemas the quarter shipment report
-- and its lookups read. Each Oracle table SCHEMA.TABLE is one SQLite table named "SCHEMA.TABLE".
-- Declared types follow the Oracle columns (NUMBER(p[,s]), VARCHAR2(n), DATE, BLOB) so that the
-- database layer reports the same field types it would read from Oracle. Dates are kept as text
-- 'YYYY-MM-DD HH:MM:SS' (a pure date at 00:00:00); there are no empty texts, only NULLs.
-- Keys and join columns are indexed by indexes.sql, which runs after the data is loaded.

------------------------------------------------------------------------------------------------
-- Accounts of the embedded database itself (what an Oracle server keeps in its dictionary).
-- Passwords are kept as PBKDF2-HMAC-SHA256 hashes: SAL and HASH_SENHA in hexadecimal.
------------------------------------------------------------------------------------------------
CREATE TABLE "SEGURANCA.USUARIO_BANCO" (
    NOME_USUARIO        VARCHAR2(30)  NOT NULL,   -- upper case, as Oracle keeps unquoted names
    SAL                 VARCHAR2(64)  NOT NULL,
    HASH_SENHA          VARCHAR2(64)  NOT NULL,
    ITERACOES           NUMBER(8)     NOT NULL,
    DATA_CRIACAO        DATE          NOT NULL
);

CREATE TABLE "SEGURANCA.PAPEL_BANCO" (
    NOME_PAPEL          VARCHAR2(30)  NOT NULL,
    SAL                 VARCHAR2(64)  NOT NULL,
    HASH_SENHA          VARCHAR2(64)  NOT NULL,
    ITERACOES           NUMBER(8)     NOT NULL
);

------------------------------------------------------------------------------------------------
-- TORVA: system configuration and user rights.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA.CONFIG_TORVA" (
    GERAR_ESTOQUE_ABATE VARCHAR2(1)   NOT NULL CHECK (GERAR_ESTOQUE_ABATE IN ('P', 'N')),
    VERSAO_SISTEMA      VARCHAR2(20)
);

-- Companies each user may work with (TORVA.PERMISSAO_EMPRESA).
CREATE TABLE "TORVA.USUARIO_EMPRESA" (
    NOME_USUARIO        VARCHAR2(30)  NOT NULL,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL
);

------------------------------------------------------------------------------------------------
-- TORVA_FIS: companies and invoices.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA_FIS.EMPRESA" (
    CODIGO_EMPRESA      INTEGER PRIMARY KEY,
    RAZAO_SOCIAL        VARCHAR2(100) NOT NULL,
    NOME                VARCHAR2(60),
    CNPJ                VARCHAR2(18),
    ENDERECO            VARCHAR2(100),
    CIDADE              VARCHAR2(60),
    UF                  VARCHAR2(2),
    SIF                 NUMBER(5),
    LOGOTIPO            BLOB                       -- BMP image, NULL when the company has none
);

CREATE TABLE "TORVA_FIS.NOTA_FISCAL" (
    ID_NOTA_FISCAL      INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    NUMERO_NOTA         NUMBER(9)     NOT NULL,
    SERIE               VARCHAR2(3)   NOT NULL,
    TIPO_NOTA           VARCHAR2(1)   NOT NULL CHECK (TIPO_NOTA IN ('E', 'S')),   -- entrada / saída
    SITUACAO            VARCHAR2(1)   NOT NULL CHECK (SITUACAO IN ('A', 'C')),    -- autorizada / cancelada
    DATA_EMISSAO        DATE          NOT NULL,
    SEQUENCIAL_PEDIDO   NUMBER(10),                -- outgoing invoices: the order billed
    ID_RECEPCAO_PRODUTO NUMBER(10),                -- incoming invoices: the reception
    CODIGO_CLIENTE      NUMBER(8),
    VALOR_TOTAL         NUMBER(15,2)
);

------------------------------------------------------------------------------------------------
-- TORVA_FIN: customers.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA_FIN.CLIENTE" (
    CODIGO_CLIENTE      INTEGER PRIMARY KEY,
    RAZAO_SOCIAL        VARCHAR2(100) NOT NULL,
    NOME_FANTASIA       VARCHAR2(60),
    CNPJ_CPF            VARCHAR2(18),
    CIDADE              VARCHAR2(60),
    UF                  VARCHAR2(2),
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1))
);

------------------------------------------------------------------------------------------------
-- TORVA_MAT: materials, cold chambers and storage addresses.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA_MAT.MATERIAL" (
    CODIGO_MATERIAL     INTEGER PRIMARY KEY,
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    UNIDADE             VARCHAR2(3)   NOT NULL,
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1))
);

CREATE TABLE "TORVA_MAT.CAMARA" (
    ID_CAMARA           INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    NUMERO_CAMARA       NUMBER(3)     NOT NULL,
    CODIGO_CAMARA       NUMBER(5)     NOT NULL,
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1))
);

CREATE TABLE "TORVA_MAT.ENDERECO_ALMOXARIFADO" (
    ID_ENDERECO_ALMOXARIFADO INTEGER PRIMARY KEY,
    ID_CAMARA           NUMBER(6),                 -- NULL: an address outside the chambers
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1))
);

------------------------------------------------------------------------------------------------
-- TORVA_PEC: slaughter.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA_PEC.PARAMETROS" (
    CODIGO_EMPRESA      INTEGER PRIMARY KEY,
    DATA_EMISSAO_RELATORIO NUMBER(1)  NOT NULL CHECK (DATA_EMISSAO_RELATORIO IN (0, 1)),
    UTILIZA_DESCLASSIFICACAO_BANDA NUMBER(1) NOT NULL CHECK (UTILIZA_DESCLASSIFICACAO_BANDA IN (0, 1))
);

-- Export eligibilities (slaughter destinations).
CREATE TABLE "TORVA_PEC.DESTINO_ABATE" (
    ID_DESTINO_ABATE    INTEGER PRIMARY KEY,
    SIGLA               VARCHAR2(5),
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1)),
    CLASSIFICACAO_RASTREABILIDADE VARCHAR2(30)
);

-- Animal identification documents (SISBOV).
CREATE TABLE "TORVA_PEC.DIA" (
    ID_DIA              INTEGER PRIMARY KEY,
    NUMERO_DIA          VARCHAR2(20)  NOT NULL,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    DATA_EMISSAO        DATE          NOT NULL
);

CREATE TABLE "TORVA_PEC.LOTE_ABATE" (
    ID_LOTE_ABATE       INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    DATA_ABATE          DATE          NOT NULL,
    SEQUENCIA           NUMBER(4)     NOT NULL,    -- lot number within the day
    ID_DESTINO_ABATE    NUMBER(6),
    QUANTIDADE_ANIMAIS  NUMBER(5)     NOT NULL
);

-- Carcasses. The *_B columns are the B side's own values when it differs from the A side.
CREATE TABLE "TORVA_PEC.REGISTRO_ABATE" (
    ID_REGISTRO_ABATE   INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    ID_LOTE_ABATE       NUMBER(10),                -- NULL for carcasses received from another plant
    DATA_ABATE          DATE          NOT NULL,
    SEQUENCIA_ABATE     NUMBER(5)     NOT NULL,
    ID_DIA              NUMBER(10),
    NUMERO_BRINCO       VARCHAR2(20),
    RESULTADO_CLASSIFICACAO VARCHAR2(2),
    PROCEDENCIA_FINAL   NUMBER(6),
    PROCEDENCIA_FINAL_B NUMBER(6),
    ID_ENDERECO_ALMOXARIFADO   NUMBER(8),
    ID_ENDERECO_ALMOXARIFADO_B NUMBER(8),
    PESO_BANDA_A        NUMBER(12,3),
    PESO_BANDA_B        NUMBER(12,3)
);

-- Destinations each side of a carcass conforms to (BANDA 1 = A, 2 = B).
CREATE TABLE "TORVA_PEC.REGISTRO_ABATE_DESTINO" (
    ID_REGISTRO_ABATE   NUMBER(10)    NOT NULL,
    BANDA               NUMBER(1)     NOT NULL CHECK (BANDA IN (1, 2)),
    ID_DESTINO_ABATE    NUMBER(6)     NOT NULL
);

------------------------------------------------------------------------------------------------
-- TORVA_PCP: production.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA_PCP.LINHA_PRODUCAO" (
    ID_LINHA_PRODUCAO   INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    ATIVA               NUMBER(1)     NOT NULL CHECK (ATIVA IN (0, 1)),
    TIPO_PROCESSO       VARCHAR2(1)   NOT NULL,    -- M abate/quarteio, D desossa, G graxaria
    SIF                 NUMBER(5),
    LOCAL_PRODUCAO      VARCHAR2(60)
);

-- REFERENCIA_RASTREABILIDADE: 1 Traseiro, 2 Ponta de Agulha, 3 Dianteiro; others are not quarters.
CREATE TABLE "TORVA_PCP.FAMILIA" (
    ID_FAMILIA          INTEGER PRIMARY KEY,
    CODIGO_FAMILIA      NUMBER(6)     NOT NULL,
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1)),
    REFERENCIA_RASTREABILIDADE NUMBER(2)
);

CREATE TABLE "TORVA_PCP.FAMILIA_MATERIA_PRIMA" (
    ID_FAMILIA_MATERIA_PRIMA INTEGER PRIMARY KEY,
    ID_FAMILIA          NUMBER(6)     NOT NULL,
    CODIGO_MATERIAL     NUMBER(8)     NOT NULL
);

-- Stock entries. A quarter gets one entry when it is quartered (ORIGEM 'Q', or 'R' when it was
-- received from another plant) and another one when it is shipped (ORIGEM 'E'); both carry the
-- label number of the piece in NUMERO_CAIXA. Boxed cuts come from deboning (ORIGEM 'D').
CREATE TABLE "TORVA_PCP.LOTE_ENTRADA" (
    ID_LOTE_ENTRADA     INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    NUMERO_CAIXA        NUMBER(12)    NOT NULL,
    SEQUENCIAL_PRODUTO  NUMBER(10)    NOT NULL,
    PESO                NUMBER(12,3)  NOT NULL,
    CODIGO_SIF          VARCHAR2(40),
    PROCEDENCIA         NUMBER(6),                 -- slaughter destination at entry
    ID_ITEM_PEDIDO_LOTE NUMBER(10),
    ID_ITEM_RECEPCAO_PRODUTO NUMBER(10),
    DATA_ENTRADA        DATE          NOT NULL,
    ORIGEM              VARCHAR2(1)   NOT NULL CHECK (ORIGEM IN ('Q', 'R', 'E', 'D'))
);

-- Quartering: the pieces (BANDA 1 = side A, 2 = side B) each carcass gave.
CREATE TABLE "TORVA_PCP.QUARTEIO" (
    ID_QUARTEIO         INTEGER PRIMARY KEY,
    ID_REGISTRO_ABATE   NUMBER(10)    NOT NULL,
    ID_LOTE_ENTRADA     NUMBER(10)    NOT NULL,
    BANDA               NUMBER(1)     NOT NULL CHECK (BANDA IN (1, 2)),
    TIPO_QUARTO         VARCHAR2(1)   NOT NULL CHECK (TIPO_QUARTO IN ('T', 'D', 'P')),
    PESO                NUMBER(12,3)  NOT NULL,
    DATA_QUARTEIO       DATE          NOT NULL
);

-- Destinations a single piece lost after quartering (discounted from its carcass side's).
CREATE TABLE "TORVA_PCP.DESCLASSIFICACAO_LOTE_ENTRADA" (
    ID_LOTE_ENTRADA     NUMBER(10)    NOT NULL,
    ID_DESTINO_ABATE    NUMBER(6)     NOT NULL,
    MOTIVO              VARCHAR2(60)  NOT NULL,
    DATA_DESCLASSIFICACAO DATE        NOT NULL
);

------------------------------------------------------------------------------------------------
-- TORVA_VEN: products, sales orders, shipping and receptions.
------------------------------------------------------------------------------------------------
CREATE TABLE "TORVA_VEN.PRODUTO" (
    SEQUENCIAL_PRODUTO  INTEGER PRIMARY KEY,
    CODIGO_PRODUTO      VARCHAR2(10)  NOT NULL,
    DESCRICAO           VARCHAR2(60)  NOT NULL,
    CODIGO_MATERIAL     NUMBER(8)     NOT NULL,
    UNIDADE             VARCHAR2(3)   NOT NULL,
    ATIVO               NUMBER(1)     NOT NULL CHECK (ATIVO IN (0, 1))
);

-- Packing lists: the orders loaded on one truck.
CREATE TABLE "TORVA_VEN.ROMANEIO" (
    SEQUENCIAL_ROMANEIO INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    DATA                DATE          NOT NULL,
    PLACA_VEICULO       VARCHAR2(8),
    MOTORISTA           VARCHAR2(60)
);

CREATE TABLE "TORVA_VEN.PEDIDO" (
    SEQUENCIAL_PEDIDO   INTEGER PRIMARY KEY,
    NUMERO_PEDIDO       NUMBER(10)    NOT NULL,    -- the company's own order number
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    CODIGO_CLIENTE      NUMBER(8)     NOT NULL,
    DATA_PEDIDO         DATE          NOT NULL,
    DATA_FATURAMENTO    DATE,                      -- NULL while not billed
    SEQUENCIAL_ROMANEIO NUMBER(10),                -- NULL when loaded without a packing list
    SITUACAO            VARCHAR2(1)   NOT NULL CHECK (SITUACAO IN ('L', 'F'))  -- liberado / faturado
);

CREATE TABLE "TORVA_VEN.ITEM_PEDIDO" (
    SEQUENCIAL_ITEM_PEDIDO INTEGER PRIMARY KEY,
    SEQUENCIAL_PEDIDO   NUMBER(10)    NOT NULL,
    SEQUENCIAL_PRODUTO  NUMBER(10)    NOT NULL,
    QUANTIDADE          NUMBER(8)     NOT NULL,
    PESO                NUMBER(14,3)  NOT NULL,
    PRECO_KG            NUMBER(10,2)  NOT NULL
);

-- What was loaded for an order item: one row per shipped piece or box.
CREATE TABLE "TORVA_VEN.ITEM_PEDIDO_LOTE" (
    ID_ITEM_PEDIDO_LOTE INTEGER PRIMARY KEY,
    SEQUENCIAL_ITEM_PEDIDO NUMBER(10) NOT NULL,
    SEQUENCIAL_PRODUTO  NUMBER(10)    NOT NULL,
    PESO                NUMBER(12,3)  NOT NULL,    -- weighed at loading
    DATA_MOVIMENTACAO   DATE          NOT NULL
);

-- Products received from other plants.
CREATE TABLE "TORVA_VEN.RECEPCAO_PRODUTO" (
    ID_RECEPCAO_PRODUTO INTEGER PRIMARY KEY,
    CODIGO_EMPRESA      NUMBER(4)     NOT NULL,
    DATA_RECEPCAO       DATE          NOT NULL,
    ID_DESTINO_ABATE    NUMBER(6),
    SIF_ORIGEM          NUMBER(5)     NOT NULL,
    RAZAO_SOCIAL_ORIGEM VARCHAR2(100) NOT NULL,
    NUMERO_NOTA_ENTRADA NUMBER(9)     NOT NULL
);

CREATE TABLE "TORVA_VEN.ITEM_RECEPCAO_PRODUTO" (
    ID_ITEM_RECEPCAO_PRODUTO INTEGER PRIMARY KEY,
    ID_RECEPCAO_PRODUTO NUMBER(10)    NOT NULL,
    SEQUENCIAL_PRODUTO  NUMBER(10)    NOT NULL,
    SIF                 NUMBER(5)     NOT NULL,
    QUANTIDADE          NUMBER(6)     NOT NULL,
    PESO                NUMBER(14,3)  NOT NULL
);
