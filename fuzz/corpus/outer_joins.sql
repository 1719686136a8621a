select a.x, b.y, c.z from a, b, c, d
 where b.k(+) = a.k and b.z(+) = 1 and c.k (+) = b.k and d.k = a.k and c.w(+) = NVL(a.p, a.q)
   and exists (select 1 from e, f where f.k(+) = e.k and e.k = a.k)
 order by 1 desc nulls last, 2
