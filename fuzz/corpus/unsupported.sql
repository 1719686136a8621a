select id, rownum, level from t connect by prior id = pai start with id = 1 for update
