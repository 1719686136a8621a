select id from t
 where txt = 5 and 5 < num and txt in (1, '2', :b) and txt not between 1 and :hi
   and '05' = 5 and :v = 0 and to_char(num) <> 3 and 9 between 'a' and num and nvl(:ordem, 0) = 0
