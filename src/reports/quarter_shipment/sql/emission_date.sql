select data_emissao_relatorio
  from torva_pec.parametros
  where codigo_empresa = :codigo_empresa
