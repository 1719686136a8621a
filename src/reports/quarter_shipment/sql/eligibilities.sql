SELECT ID_DESTINO_ABATE "Código",
       SIGLA||' - '||DESCRICAO "Descrição",
       ATIVO
  FROM TORVA_PEC.DESTINO_ABATE
UNION
SELECT 0 "Código",
       '< Todos >' "Descrição",
       0 ATIVO
  FROM DUAL
