select *
  from (select p.sequencial_pedido "Pedido",
               p.data_faturamento "Data Emissão",
               p.codigo_empresa "Código Empresa",
               p.sequencial_romaneio "Romaneio"
          from torva_ven.pedido p
         where p.sequencial_romaneio = decode(
700,0, p.sequencial_romaneio,700))