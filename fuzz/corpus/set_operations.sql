(select a from t union all select b from u) minus (select c from v intersect select d from w)
union select * from (select 1 + 2, (select 3 from dual) from dual) order by 1
