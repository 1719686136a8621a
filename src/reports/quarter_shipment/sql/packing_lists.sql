select sequencial_romaneio "Romaneio",
       data "Data"
  from (select SEQUENCIAL_ROMANEIO,
               to_date(R.DATA,'DD/MM/YYYY') DATA
          from TORVA_VEN.ROMANEIO R
         where R.SEQUENCIAL_ROMANEIO IN
               (select distinct pe.sequencial_romaneio
                  from torva_pcp.quarteio q,
                       torva_pec.registro_abate r,
                       torva_pcp.lote_entrada leq,
                       torva_pcp.lote_entrada le,
                       torva_ven.item_pedido_lote itl,
                       torva_ven.item_pedido it,
                       torva_ven.pedido pe
                 where r.id_registro_abate = q.id_registro_abate
                   and leq.id_lote_entrada = q.id_lote_entrada
                   and leq.numero_caixa = le.numero_caixa
                   and le.id_item_pedido_lote = itl.id_item_pedido_lote
                   and it.sequencial_item_pedido = itl.sequencial_item_pedido
                   and it.sequencial_pedido = pe.sequencial_pedido)
         order by to_date(R.DATA,'DD/MM/YYYY') desc)
 order by 2 desc
