select /*PRG#8434*/ *
  from (select l.id_linha_producao,
               l.codigo_empresa,
               l.descricao,
               decode(l.codigo_empresa, TORVA.PKG_TORVA.Get_Empresa, 1, 2) campo_ordem
          from torva_pcp.linha_producao l,
               torva_fis.empresa e
         where l.codigo_empresa = e.codigo_empresa
           and l.Ativa = 1
           and l.tipo_processo = 'M'
           and TORVA.PERMISSAO_EMPRESA( e.codigo_empresa) = 1)
 order by campo_ordem, descricao
