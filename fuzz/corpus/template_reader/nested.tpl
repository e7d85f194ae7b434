A %%X%% B
%<L_Start>%
row %%I%% %#F,on,off#%
%<M_Start>%
 [%%J(2)%%]
%<M_End(2)>%
%<L_End(2)>%
tail
