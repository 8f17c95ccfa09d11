LEN(AEVAL(ARRAY(100000), {|x,i| nM := &("SUBSTR('Article number',1,7)+STR(" + LTRIM(STR(i)) + "*1.5,14,2)")}))
