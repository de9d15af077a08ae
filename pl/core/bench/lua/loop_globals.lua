-- The counting loop on global variables.
return function()
  I, S = 1000000, 0
  while I > 0 do
    S = S + I
    I = I - 1
  end
  return S
end
