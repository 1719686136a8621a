select :a, :A, :b1, :ação, ':c', ":d" from dual where :e in (:a, :f) and :g between :h and :a
