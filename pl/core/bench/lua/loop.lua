-- A million turns of a counting loop on local variables.
return function()
  local i, s = 1000000, 0
  while i > 0 do
    s = s + i
    i = i - 1
  end
  return s
end
