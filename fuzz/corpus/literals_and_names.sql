select 'it''s', n'ação', .5e-3, 5., 1E+2, "Mixed Case", "select", açúcar, date '2026-12-31', sysdate - 1, user,
       q."x""y", -(-(+3)), 7 / 2 || '' "Sete / Dois", count(*), count(distinct x), sum(all y)
  from "TORVA_PCP"."QUARTEIO" q -- :not_a_bind
 where /* :nor_this */ q.id = :1 and q.nome like 'a\_%' escape '\' and q.x is not null
 group by q.id having count(*) > 1
