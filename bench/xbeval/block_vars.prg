(cA := "Article number", cD := "20260101", LEN(AEVAL(ARRAY(200000), {|x,i| cK := SUBSTR(cA,1,7)+STR(i*1.5,14,2)+DTOS(STOD(cD)+i%365)})))
