LEN(AEVAL(ARRAY(2000000), {|x,i| cK := SUBSTR("Article number",1,7)+STR(i*1.5,14,2)+DTOS(STOD("20260101")+i%365)}))
