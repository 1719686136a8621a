select decode(:q, 0, 0, p.n) a, decode(nvl(f.r, 0), 0, 'x', decode(f.r, 1, 'T', 2, 'P', NULL, 'N')) b,
       case :w when 1 then p.peso when 0 then decode(:l, 0, p.peso, 1, q.peso) end c,
       case when p.a is not null and p.b is null then p.a || ' - ' || p.b else trim(leading '0' from p.c) end d,
       trim(p.e), trim('x' from p.f), trim(trailing from p.g), nvl2(p.h, 'y', 'n'), substr(p.i, -2), lpad(p.j, 5, '0')
  from torva_ven.pedido p, torva_pcp.familia f, t q
